#pragma once
// Components: the game's script parts, attached to scene objects.
//
// Lifecycle, as dispatched by the World (see core/World.h for the frame order):
//  - onCreate:         once, when the component first finds its object active in the hierarchy
//                      (at once if it is added to an active object, else at the first activation).
//  - onEnable:         each time the component becomes enabled on an object active in the hierarchy
//                      (right after onCreate the first time). Fired only on a real change.
//  - beforeFirstFrame: once, at the start of the first frame in which the component is active and
//                      enabled, before any physics step or update of that frame; a component
//                      enabled in the middle of a frame gets it just before its first update.
//  - physicsStep, update, lateUpdate: every fixed step / frame while active and enabled.
//  - onTriggerEnter/Stay/Exit: from the physics system after each fixed step.
//  - onDisable:        when it stops being active and enabled (disabled, object deactivated or
//                      destroyed). Deactivation also ends every routine of every component on that
//                      object and below; disabling the component alone ends none.
//  - onDestroy:        when the object is destroyed or the component removed, if onCreate ran.
// A component's hooks are public so that the world can detect which ones a type overrides and
// dispatch only to those; game code never calls them directly.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/Handle.h"
#include "core/Routine.h"

namespace bg {

class SceneObject;
class World;
class TypeInfo;
class Collider;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    SceneObject& object() const { return *object_; }
    World& world() const;
    Handle handle() const { return handle_; }
    const TypeInfo& type() const { return *type_; }
    std::string_view typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy (and not being destroyed).
    bool activeAndEnabled() const;

    // Starts a routine owned by this component; it runs at once up to its first wait.
    RoutineId startRoutine(Routine routine, std::string_view name = "routine");
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    // Its routines not yet ended.
    std::uint32_t runningRoutines() const;

    // --- hooks ---
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void beforeFirstFrame() {}
    virtual void physicsStep() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Components come from a block pool (core/base/Pool.h): those made one after another sit side by
    // side, so the per-frame passes walk memory in order. World thread only.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t size) noexcept;
    static void operator delete(void* p, std::align_val_t align) noexcept { ::operator delete(p, align); }

private:
    friend class World;
    friend class SceneObject;
    friend class RoutineScheduler;
    friend void addToList(std::vector<Component*>&, Component&, int);
    friend void removeFromList(std::vector<Component*>&, Component&, int);

    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    Handle handle_;
    std::uint32_t firstRoutine_ = 0xffffffffu;  // its routines' ring in the scheduler's records
    std::uint8_t hooks_ = 0;          // which phase hooks the type overrides (HookBits, core/Types.h)
    // Bit-fields keep the base within 56 bytes, so a small component's own fields share the
    // first cache line with its vtable pointer.
    bool enabled_ : 1 = true;
    bool created_ : 1 = false;
    bool started_ : 1 = false;
    bool live_ : 1 = false;   // onEnable delivered and onDisable not yet
    bool dying_ : 1 = false;  // removal or destruction requested; skipped from now on
    std::int32_t listSlot_[4] = {-1, -1, -1, -1};  // positions in the world's phase lists
};

}  // namespace bg
