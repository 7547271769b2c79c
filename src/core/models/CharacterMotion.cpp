#include "core/models/CharacterMotion.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "core/Input.h"
#include "core/SceneObject.h"
#include "core/World.h"
#include "core/models/Physics.h"

namespace bg {
namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// `v` on the ground plane, of unit length; zero if it points straight up or down.
glm::vec3 flatten(glm::vec3 v) {
    v.y = 0.0f;
    const float length = glm::length(v);
    return length > 1e-4f ? v / length : glm::vec3(0.0f);
}

}  // namespace

// ------------------------------------------------------------------------------------ controller

Animator* CharacterController::currentAnimator() const {
    if (Animator* a = animator.get()) return a;
    return object().getComponent<Animator>();
}

SceneObject& CharacterController::modelObject() const {
    if (SceneObject* m = model.get()) return *m;
    return object();
}

float CharacterController::moveSpeed() const {
    Animator* a = currentAnimator();
    return a && a->animationSet ? a->animationSet->moveSpeed : 0.0f;
}

float CharacterController::targetPosture() const {
    Animator* a = currentAnimator();
    return a && a->animationSet ? a->animationSet->posture : 1.0f;
}

void CharacterController::onCreate() { standingScaleY_ = modelObject().transform().localScale.y; }

glm::vec3 CharacterController::groundDirection(glm::vec2 axis) const {
    glm::vec3 forward(0.0f, 0.0f, 1.0f), right(1.0f, 0.0f, 0.0f);
    if (SceneObject* cam = camera.get()) {
        const glm::quat r = cam->transform().rotation();
        // A camera looking straight down has no forward on the ground: its up is the forward then.
        glm::vec3 f = flatten(r * glm::vec3(0.0f, 0.0f, 1.0f));
        if (f == glm::vec3(0.0f)) f = flatten(r * kUp);
        if (f != glm::vec3(0.0f)) {
            forward = f;
            right = glm::vec3(forward.z, 0.0f, -forward.x);  // +Z forward, +X right
        }
    }
    return right * axis.x + forward * axis.y;
}

void CharacterController::update() {
    const float dt = static_cast<float>(world().time().deltaTime);
    SceneObject& shown = modelObject();

    // Posture first: the set may have changed since the last frame.
    const float goal = targetPosture();
    const float step = postureRate > 0 ? postureRate * dt : 1.0f;
    posture_ = posture_ < goal ? std::min(goal, posture_ + step) : std::max(goal, posture_ - step);
    shown.transform().localScale.y = standingScaleY_ * posture_;

    glm::vec2 axis = Input::moveAxis();
    if (glm::length(axis) > 1.0f) axis = glm::normalize(axis);
    const glm::vec3 direction = groundDirection(axis);
    const float speed = moveSpeed();
    const bool moving = speed > 0 && glm::length(direction) > 1e-3f && dt > 0;

    velocity_ = glm::vec3(0.0f);
    if (moving) {
        const glm::vec3 delta = direction * speed * dt;
        glm::vec3 made = delta;
        if (CharacterBody* body = object().getComponent<CharacterBody>(); body && body->activeAndEnabled()) {
            made = body->move(delta);
        } else {
            Transform& t = object().transform();
            t.setPosition(t.position() + delta);
        }
        velocity_ = made / dt;

        // Turn toward the motion by at most turnRate this frame.
        const glm::vec3 facing = flatten(direction);
        const glm::quat want = glm::angleAxis(std::atan2(facing.x, facing.z), kUp);
        Transform& t = shown.transform();
        const glm::quat now = t.rotation();
        const float apart = glm::degrees(2.0f * std::acos(std::clamp(std::abs(glm::dot(now, want)), 0.0f, 1.0f)));
        const float most = turnRate * dt;
        t.setRotation(apart <= most || apart < 1e-3f ? want : glm::slerp(now, want, most / apart));
    }

    if (Animator* a = currentAnimator(); a && a->animationSet && !a->animationSet->moveState.empty()) {
        const std::string& rest = a->animationSet->defaultState;
        const std::string& go = a->animationSet->moveState;
        if (moving && a->currentState() != go) a->play(go);
        else if (!moving && a->currentState() == go && !rest.empty()) a->play(rest);
    }
}

void CharacterController::describe(TypeBuilder<CharacterController>& t) {
    t.field("camera", &CharacterController::camera);
    t.field("animator", &CharacterController::animator);
    t.field("model", &CharacterController::model);
    t.field("turnRate", &CharacterController::turnRate);
    t.field("postureRate", &CharacterController::postureRate);
}

// ------------------------------------------------------------------------------------ camera follow

glm::quat CameraFollow::heading(const glm::quat& rotation) {
    const glm::vec3 f = flatten(rotation * glm::vec3(0.0f, 0.0f, 1.0f));
    if (f == glm::vec3(0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::angleAxis(std::atan2(f.x, f.z), kUp);
}

void CameraFollow::onCreate() { capture(); }

void CameraFollow::capture() {
    SceneObject* t = target.get();
    if (!t) return;
    const glm::quat h = heading(t->transform().rotation());
    const glm::quat back = glm::inverse(h);
    localOffset_ = back * (object().transform().position() - t->transform().position());
    localRotation_ = back * object().transform().rotation();
    captured_ = true;
}

void CameraFollow::onEnable() { placed_ = false; }

void CameraFollow::takePlace() {
    SceneObject* t = target.get();
    const glm::quat h = heading(t->transform().rotation());
    worldOffset_ = h * localOffset_;
    worldRotation_ = glm::normalize(h * localRotation_);
    object().transform().setPosition(t->transform().position() + worldOffset_);
    placed_ = true;
}

void CameraFollow::lateUpdate() {
    if (!captured_) capture();  // a target given after the follow was made
    SceneObject* t = target.get();
    if (!t || !captured_) return;
    if (!placed_) takePlace();
    Transform& me = object().transform();
    const glm::vec3 goal = t->transform().position() + worldOffset_;
    const float dt = static_cast<float>(world().time().deltaTime);
    if (smoothTime > 0 && dt > 0) me.setPosition(glm::mix(me.position(), goal, 1.0f - std::exp(-dt / smoothTime)));
    else me.setPosition(goal);
    me.setRotation(worldRotation_);
}

void CameraFollow::describe(TypeBuilder<CameraFollow>& t) {
    t.field("target", &CameraFollow::target);
    t.field("smoothTime", &CameraFollow::smoothTime);
}

void registerCharacterMotionTypes() {
    registerType<CharacterController>("CharacterController");
    registerType<CameraFollow>("CameraFollow");
}

}  // namespace bg
