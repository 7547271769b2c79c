#pragma once
// SelectionCamera: the character store's camera and its poses, one per character. Publishes
// itself in `SC` before its first frame, replacing any earlier one. Its glides are cuts in the
// player's reduced motion ("ReducedMotion").
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"

namespace bg {

class SelectionCamera : public Component {
public:
    // Editor-set.
    Weak<SceneObject> MainCamera;
    std::vector<Weak<SceneObject>> Target_Position;  // the pose from which character i is seen

    static inline Weak<SelectionCamera> SC;

    // Glides of MainCamera (core/models/Glide.h); the caller starts them on its own component.
    Routine LerpPosition(glm::vec3 targetPosition, float duration);
    Routine LerpRotation(glm::quat endValue, float duration);

    void beforeFirstFrame() override;

    static void describe(TypeBuilder<SelectionCamera>& t);
};

}  // namespace bg
