#pragma once
// What the renderer draws, as components whose state headless runs and tests can observe:
// cameras, mesh slots, renderers with their (shared) materials, particle effects, and the HUD
// navigation marker that follows a target through a camera.
//
// Conventions: a camera looks along its transform's local +Z (`Transform::forward`), with +Y up
// and +X to the right of the view. Viewport coordinates run from (0, 0) at the lower left of the
// view to (1, 1) at the upper right.
//
// Materials are shared assets (core/content/Assets.h): renderers hold them by shared_ptr, so setting a
// texture or colour on one changes how every renderer that uses it draws. The game relies on that
// to dress the baby.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/content/Assets.h"
#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"

namespace bg {

class Transform;

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color clearColor{0.19f, 0.3f, 0.47f, 1.0f};
    // Width / height of the view. Runtime state, kept up to date by the renderer from the screen.
    float aspect = 16.0f / 9.0f;

    // The point in viewport coordinates (x, y) and its depth along the view (z, world units; <= 0
    // means behind the camera, where x and y are mirrored as a projection gives them).
    glm::vec3 worldToViewport(const glm::vec3& world) const;
    // In front of the camera, between the clip planes and inside the view.
    bool sees(const glm::vec3& world) const;

    static void describe(TypeBuilder<Camera>& t);
};

// The scene's sun: one directional light shining along its transform's forward (+Z), plus an
// ambient term that lights the sides facing away. The renderer uses the first active one; a scene
// without any is lit from above and behind the camera with the defaults.
class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    float ambient = 0.35f;  // 0..1 of the colour that reaches surfaces facing away

    static void describe(TypeBuilder<Light>& t);
};

// The mesh drawn for its object ("mesh filter"); the renderer on the same object draws it.
class MeshSlot : public Component {
public:
    std::shared_ptr<Mesh> mesh;

    static void describe(TypeBuilder<MeshSlot>& t);
};

// Draws its object's mesh with one material per sub-mesh. Disabling the component hides it.
class Renderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> materials;

    // The first material, or nullptr if there is none.
    Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }

    static void describe(TypeBuilder<Renderer>& t);
};

// A burst of particles. `play` restarts it; it stops by itself after `duration` seconds of scaled
// time unless it loops. Deactivating its object stops it.
class ParticleEffect : public Component {
public:
    float duration = 1.0f;
    bool loop = false;
    bool playOnCreate = false;

    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    double time() const { return time_; }          // seconds into the current play
    int playCount() const { return playCount_; }   // how many times play() has run

    void onCreate() override;
    void update() override;
    void onDisable() override;

    static void describe(TypeBuilder<ParticleEffect>& t);

private:
    bool playing_ = false;
    double time_ = 0;
    int playCount_ = 0;
    std::int64_t playFrame_ = -1;
};

// The on-screen marker that points the player at a target: given the player camera and the
// object to follow, it works out every late update whether the target is on screen, where, and
// which way to point when it is not. The drawing belongs to the renderer; the numbers are here.
class HudNavigation : public Component {
public:
    Weak<Camera> playerCamera;
    Weak<SceneObject> target;
    // Fraction of the view kept free at each edge; a target inside it counts as off screen.
    float edgeMargin = 0.05f;

    void setPlayerCamera(Camera* camera) { playerCamera = camera; }
    void setTarget(SceneObject* object) { target = object; }
    void setTarget(Transform& transform);

    // Recomputes the values below now (lateUpdate does it every frame). With no camera or no
    // target the marker is hidden: hasTarget() is false.
    void refresh();
    bool hasTarget() const { return hasTarget_; }
    bool onScreen() const { return onScreen_; }
    // Viewport position of the marker: the target itself when on screen, else the point on the
    // margin rectangle in the target's direction.
    glm::vec2 markerPosition() const { return marker_; }
    // Unit vector from the centre of the view towards the target (viewport axes, aspect-corrected).
    glm::vec2 direction() const { return direction_; }
    float distance() const { return distance_; }  // world units from the camera

    void lateUpdate() override;

    static void describe(TypeBuilder<HudNavigation>& t);

private:
    bool hasTarget_ = false;
    bool onScreen_ = false;
    glm::vec2 marker_{0.5f, 0.5f};
    glm::vec2 direction_{0.0f, 1.0f};
    float distance_ = 0;
};

}  // namespace bg
