#include "menus/SelectionCamera.h"

#include "core/SingleInstance.h"
#include "core/models/Glide.h"
#include "progress/PlayerSettings.h"

namespace bg {

void SelectionCamera::beforeFirstFrame() { claimSingleInstance(SC, *this, {InstanceRule::LastWins}); }

Routine SelectionCamera::LerpPosition(glm::vec3 targetPosition, float duration) {
    return glidePosition(MainCamera, targetPosition, settings::motionSeconds(duration));
}

Routine SelectionCamera::LerpRotation(glm::quat endValue, float duration) {
    return glideRotation(MainCamera, endValue, settings::motionSeconds(duration));
}

void SelectionCamera::describe(TypeBuilder<SelectionCamera>& t) {
    t.field("MainCamera", &SelectionCamera::MainCamera);
    t.field("Target_Position", &SelectionCamera::Target_Position);
}

}  // namespace bg
