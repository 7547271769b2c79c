#pragma once
// Small helpers the gameplay components share: required assets, the hide-by-scale rule of the
// player's controls, and the calls into the ad facade and the analytics events, which are wrapped
// so that a missing or failing SDK side never stops a gameplay sequence half way.
#include <memory>
#include <string>
#include <string_view>

#include "core/Handle.h"
#include "core/SceneObject.h"
#include "core/base/Fault.h"

namespace bg::gameplay {

// The asset, or a fault naming the field when the scene left it empty.
template <class T>
T& required(const std::shared_ptr<T>& asset, std::string_view field) {
    if (!asset) raiseFault(std::string(field) + " is not set");
    return *asset;
}

// The player's controls are hidden by scaling them to zero and shown at scale one, never by
// deactivating them.
inline void setUniformScale(const Weak<SceneObject>& object, float scale) {
    object->transform().localScale = glm::vec3(scale);
}

// Asks the ad facade for an interstitial. Without a facade in the run (a scene opened on its own)
// the request is logged and dropped, and a fault inside the facade is logged; the caller goes on.
void requestInterstitial(std::string_view caller);

// The level-completed and level-failed events through the analytics component, wrapped the same way.
void logLevelWon(std::string_view caller);
void logLevelFailed(std::string_view caller);

}  // namespace bg::gameplay
