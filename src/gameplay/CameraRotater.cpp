#include "gameplay/CameraRotater.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "core/SceneObject.h"
#include "core/World.h"
#include "progress/PlayerSettings.h"

namespace bg {

void CameraRotater::update() {
    if (settings::reducedMotion()) return;  // the player asked for a still view
    const float degrees = Speed * static_cast<float>(world().time().deltaTime);
    glm::quat& rotation = object().transform().localRotation;
    rotation = glm::normalize(rotation * glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void CameraRotater::describe(TypeBuilder<CameraRotater>& t) { t.field("Speed", &CameraRotater::Speed); }

}  // namespace bg
