#pragma once
// The managers' one-live-instance rule, written once.
//
// A manager publishes itself in a static weak field (`instance`, `gsh`, `storeScript`, ...) so that
// the rest of its scene reaches it there. A destroyed holder reads as empty, and a holder whose object
// is already on its way out counts as gone too, so the next scene's manager takes over.
//
//   InstanceRule::FirstWins               a live holder stays; the newcomer destroys its own
//                                         scene object.
//   InstanceRule::FirstWinsNewcomerStays  a live holder stays; the newcomer goes on unpublished
//                                         (for managers whose scene needs both).
//   InstanceRule::LastWins                the newcomer always replaces the holder.
//   keepAcrossLoads          the winner's scene root survives scene loads.
//
// Call it from the hook the manager claims in (on create, or before the first frame).
#include "core/Handle.h"
#include "core/Run.h"
#include "core/SceneObject.h"
#include "core/World.h"

namespace bg {

enum class InstanceRule { FirstWins, FirstWinsNewcomerStays, LastWins };

struct InstanceClaim {
    InstanceRule rule = InstanceRule::FirstWins;
    bool keepAcrossLoads = false;
};

// True when `self` now holds `slot`; false when it lost (under FirstWins its object is then being
// destroyed).
template <class T>
bool claimSingleInstance(Weak<T>& slot, T& self, InstanceClaim claim = {}) {
    T* holder = slot.get();
    const bool holderGone = !holder || holder == &self || holder->object().destroyRequested();
    if (claim.rule != InstanceRule::LastWins && !holderGone) {
        if (claim.rule == InstanceRule::FirstWins) self.world().destroy(&self.object());
        return false;
    }
    // The run puts back what the slot held before it (empty, unless the run is nested in another),
    // so the next run's manager finds the slot as this run found it.
    if (Run* run = Run::current()) run->restoreAtEnd(&slot, [&slot, before = slot] { slot = before; });
    slot = &self;
    if (claim.keepAcrossLoads) self.object().keepAcrossLoads();
    return true;
}

}  // namespace bg
