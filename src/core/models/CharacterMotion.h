#pragma once
// Moving a character with the player's stick, and a camera that follows it.
//
// CharacterController
//   Each frame (update, scaled time) reads Input::moveAxis and moves its object along the ground
//   plane: stick up is the camera's forward, stick right the camera's right, both flattened onto
//   the ground (no camera: the world's +Z and +X). How fast and how low the character goes comes
//   from the animation set its animator runs (Animator::animationSet): `moveSpeed` world units per
//   second at a full stick, `posture` its height as a share of its standing height (the `model`'s
//   vertical scale eases there at `postureRate` shares per second), and `moveState`, the state
//   played while it moves (the set's default state once it stops). A set that names no speed
//   keeps the character still. With a CharacterBody on the object the motion goes through
//   CharacterBody::move, so solid colliders stop it and trigger zones see it; without one the
//   object is moved directly. The model turns to face the motion at `turnRate` degrees per second.
//   It moves in the horizontal plane only: no gravity, no jumping.
//
// CameraFollow
//   Keeps its object at the place and heading it had relative to `target` when it was made (or,
//   with the target given later, at its first frame),
//   taken from the target's heading at the moment the follow is enabled (a new spawn point turns the
//   view with it) and then held in the world while the target turns, so the stick's directions do
//   not spin with the character. `smoothTime` (seconds) eases the position after the target; 0
//   follows rigidly. Runs in lateUpdate, after the character moved.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"
#include "core/models/Animation.h"

namespace bg {

class CharacterController : public Component {
public:
    // Editor-set.
    Weak<SceneObject> camera;    // directions are the camera's; empty: the world's axes
    Weak<Animator> animator;     // empty: the Animator on this object
    Weak<SceneObject> model;     // lowered for posture and turned to face the motion; empty: this object
    float turnRate = 540.0f;     // degrees per second
    float postureRate = 3.0f;    // shares of the standing height per second

    // What the running set asks for (0 and 1 without a set).
    float moveSpeed() const;
    float targetPosture() const;
    // The height share the model has now, and the last frame's ground velocity (world units/s).
    float posture() const { return posture_; }
    glm::vec3 velocity() const { return velocity_; }

    void onCreate() override;
    void update() override;

    static void describe(TypeBuilder<CharacterController>& t);

private:
    Animator* currentAnimator() const;
    SceneObject& modelObject() const;
    // The stick as a ground-plane direction in the world (length up to 1).
    glm::vec3 groundDirection(glm::vec2 axis) const;

    float posture_ = 1.0f;
    float standingScaleY_ = 1.0f;
    glm::vec3 velocity_{0.0f};
};

class CameraFollow : public Component {
public:
    Weak<SceneObject> target;
    float smoothTime = 0.0f;

    void onCreate() override;
    void onEnable() override;
    void lateUpdate() override;

    static void describe(TypeBuilder<CameraFollow>& t);

private:
    // The target's heading alone (its rotation about the vertical).
    static glm::quat heading(const glm::quat& rotation);
    // Its place relative to the target as it stands now (once, at the first chance).
    void capture();
    void takePlace();

    bool captured_ = false;
    glm::vec3 localOffset_{0.0f};  // in the target's heading frame
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 worldOffset_{0.0f};
    glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool placed_ = false;
};

void registerCharacterMotionTypes();

}  // namespace bg
