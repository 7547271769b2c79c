#include "core/models/Glide.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "core/SceneObject.h"
#include "core/World.h"

namespace bg {
namespace {

float fraction(double elapsed, double duration) {
    return duration > 0 ? static_cast<float>(std::clamp(elapsed / duration, 0.0, 1.0)) : 1.0f;
}

}  // namespace

glm::quat nlerp(const glm::quat& from, const glm::quat& to, float t) {
    glm::quat end = glm::dot(from, to) < 0.0f ? -to : to;
    glm::quat q = from * (1.0f - t) + end * t;
    return glm::normalize(q);
}

Routine glidePosition(Weak<SceneObject> object, glm::vec3 target, double duration) {
    double elapsed = 0;
    const glm::vec3 start = object->transform().position();
    while (elapsed < duration) {
        object->transform().setPosition(glm::mix(start, target, fraction(elapsed, duration)));
        co_await wait::nextFrame();
        elapsed += object->world().time().deltaTime;
    }
    object->transform().setPosition(target);
}

Routine glideRotation(Weak<SceneObject> object, glm::quat target, double duration) {
    double elapsed = 0;
    const glm::quat start = object->transform().rotation();
    while (elapsed < duration) {
        object->transform().setRotation(nlerp(start, target, fraction(elapsed, duration)));
        co_await wait::nextFrame();
        elapsed += object->world().time().deltaTime;
    }
    object->transform().setRotation(target);
}

Routine glideScale(Weak<SceneObject> object, glm::vec3 target, double duration) {
    double elapsed = 0;
    const glm::vec3 start = object->transform().localScale;
    while (elapsed < duration) {
        object->transform().localScale = glm::mix(start, target, fraction(elapsed, duration));
        co_await wait::nextFrame();
        elapsed += object->world().time().deltaTime;
    }
    object->transform().localScale = target;
}

Routine glideRotationAndScale(Weak<SceneObject> turned, glm::quat rotation, Weak<SceneObject> scaled,
                              glm::vec3 scale, double duration) {
    double elapsed = 0;
    const glm::quat startRotation = turned->transform().rotation();
    const glm::vec3 startScale = scaled->transform().localScale;
    while (elapsed < duration) {
        const float t = fraction(elapsed, duration);
        turned->transform().setRotation(nlerp(startRotation, rotation, t));
        scaled->transform().localScale = glm::mix(startScale, scale, t);
        co_await wait::nextFrame();
        elapsed += turned->world().time().deltaTime;
    }
    turned->transform().setRotation(rotation);
    scaled->transform().localScale = scale;
}

}  // namespace bg
