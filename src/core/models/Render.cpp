#include "core/models/Render.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "core/models/CoreTypes.h"
#include "core/SceneObject.h"
#include "core/World.h"

namespace bg {

// ------------------------------------------------------------------------------------ camera

glm::vec3 Camera::worldToViewport(const glm::vec3& world) const {
    const Transform& t = object().transform();
    glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    float z = local.z;
    // A point in the camera's own plane projects to infinity; keep it finite and on its side.
    if (std::abs(z) < 1e-6f) z = z < 0 ? -1e-6f : 1e-6f;
    float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)) * 0.5f);
    float a = aspect > 0 ? aspect : 1.0f;
    float ndcX = local.x / (z * tanHalf * a);
    float ndcY = local.y / (z * tanHalf);
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, local.z};
}

bool Camera::sees(const glm::vec3& world) const {
    glm::vec3 v = worldToViewport(world);
    return v.z >= nearClip && v.z <= farClip && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClip", &Camera::nearClip);
    t.field("farClip", &Camera::farClip);
    t.field("clearColor", &Camera::clearColor);
}

void Light::describe(TypeBuilder<Light>& t) {
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("ambient", &Light::ambient);
}

void MeshSlot::describe(TypeBuilder<MeshSlot>& t) { t.field("mesh", &MeshSlot::mesh); }

void Renderer::describe(TypeBuilder<Renderer>& t) {
    t.field("materials", &Renderer::materials);
    t.op("setEnabled", &Renderer::setEnabled);
}

// ------------------------------------------------------------------------------------ particles

void ParticleEffect::play() {
    playing_ = true;
    time_ = 0;
    ++playCount_;
    // The frame in which it starts contributes no time: that time passed before the call.
    playFrame_ = world().time().frameCount;
}

void ParticleEffect::stop() {
    playing_ = false;
    time_ = 0;
}

void ParticleEffect::onCreate() {
    if (playOnCreate) play();
}

void ParticleEffect::update() {
    if (!playing_ || world().time().frameCount == playFrame_) return;
    time_ += world().time().deltaTime;
    if (time_ + 1e-9 < duration) return;
    if (loop && duration > 0) time_ = std::fmod(time_, static_cast<double>(duration));
    else stop();
}

void ParticleEffect::onDisable() { stop(); }

void ParticleEffect::describe(TypeBuilder<ParticleEffect>& t) {
    t.field("duration", &ParticleEffect::duration);
    t.field("loop", &ParticleEffect::loop);
    t.field("playOnCreate", &ParticleEffect::playOnCreate);
    t.op("play", &ParticleEffect::play);
    t.op("stop", &ParticleEffect::stop);
}

// ------------------------------------------------------------------------------------ HUD navigation

void HudNavigation::setTarget(Transform& transform) { target = &transform.object(); }

void HudNavigation::refresh() {
    Camera* camera = playerCamera.get();
    SceneObject* followed = target.get();
    // Only while the player's camera is the one in use: a cutscene's camera shows no marker.
    hasTarget_ = camera && camera->activeAndEnabled() && followed;
    if (!hasTarget_) {
        onScreen_ = false;
        return;
    }
    glm::vec3 targetPos = followed->transform().position();
    glm::vec3 p = camera->worldToViewport(targetPos);
    distance_ = glm::length(targetPos - camera->object().transform().position());
    float m = std::clamp(edgeMargin, 0.0f, 0.49f);
    onScreen_ = p.z >= camera->nearClip && p.z <= camera->farClip && p.x >= m && p.x <= 1 - m && p.y >= m &&
                p.y <= 1 - m;

    glm::vec2 d(p.x - 0.5f, p.y - 0.5f);
    if (p.z <= 0) d = -d;  // behind: the projection mirrors the point
    glm::vec2 screenDir(d.x * (camera->aspect > 0 ? camera->aspect : 1.0f), d.y);
    float len = glm::length(screenDir);
    direction_ = len > 1e-6f ? screenDir / len : glm::vec2(0.0f, -1.0f);

    if (onScreen_) {
        marker_ = {p.x, p.y};
        return;
    }
    if (glm::length(d) < 1e-6f) d = {0.0f, -1.0f};
    float half = 0.5f - m;
    float tx = std::abs(d.x) > 1e-6f ? half / std::abs(d.x) : INFINITY;
    float ty = std::abs(d.y) > 1e-6f ? half / std::abs(d.y) : INFINITY;
    marker_ = glm::vec2(0.5f) + d * std::min(tx, ty);
}

void HudNavigation::lateUpdate() { refresh(); }

void HudNavigation::describe(TypeBuilder<HudNavigation>& t) {
    t.field("playerCamera", &HudNavigation::playerCamera);
    t.field("target", &HudNavigation::target);
    t.field("edgeMargin", &HudNavigation::edgeMargin);
    t.op<SceneObject*>("setTarget", &HudNavigation::setTarget);
}

void registerRenderTypes() {
    registerType<Camera>("Camera");
    registerType<Light>("Light");
    registerType<MeshSlot>("MeshSlot");
    registerType<Renderer>("Renderer");
    registerType<ParticleEffect>("ParticleEffect");
    registerType<HudNavigation>("HudNavigation");
}

}  // namespace bg
