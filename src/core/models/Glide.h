#pragma once
// Glides: routines that move an object's position, rotation or scale to a target over a duration,
// in scaled time, shared by every screen that moves a camera or a panel.
//
//     startRoutine(glidePosition(camera, target->transform().position(), 0.8), "LerpPosition");
//
// Each works the same way:
//  1. elapsed = 0; the start value is the object's value when the routine starts.
//  2. While elapsed < duration: set the value at fraction elapsed / duration (clamped to 0..1),
//     wait one frame, add the frame's scaled delta time to elapsed. The first frame therefore sets
//     the start value itself.
//  3. Set the target value exactly and end.
// Positions and rotations are world values; scales are local. Positions and scales interpolate
// linearly; rotations by the normalised linear interpolation of quaternions along the shorter
// arc. A glide does not stop an earlier one on the same object: while several run, the one
// resumed last in a frame wins, and the newest, which ends last, leaves the object on its target.
// An object destroyed during a glide ends the routine with a logged fault.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "core/Handle.h"
#include "core/Routine.h"

namespace bg {

class SceneObject;

glm::quat nlerp(const glm::quat& from, const glm::quat& to, float t);

Routine glidePosition(Weak<SceneObject> object, glm::vec3 target, double duration);
Routine glideRotation(Weak<SceneObject> object, glm::quat target, double duration);
Routine glideScale(Weak<SceneObject> object, glm::vec3 target, double duration);
// One routine that turns `turned` and scales `scaled` with the same fraction.
Routine glideRotationAndScale(Weak<SceneObject> turned, glm::quat rotation, Weak<SceneObject> scaled,
                              glm::vec3 scale, double duration);

}  // namespace bg
