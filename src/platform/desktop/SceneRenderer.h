#pragma once
// Draws a World's 3D scene with OpenGL ES 3.0 (through libepoxy): the active camera, every
// visible mesh with its material (colour and texture), one directional light with simple
// diffuse shading, and particle effects as camera-facing quads.
//
// What it draws, in order:
//  - the camera: the first enabled Camera on an active object, in object order (roots first,
//    then depth first); none: the frame is cleared to black and nothing else is drawn;
//  - the light: the first enabled Light on an active object; none: a default one from above and
//    behind the camera;
//  - meshes: every enabled Renderer on an active object with a MeshSlot that holds a mesh, with
//    its first material (white when it has none). Sub-meshes are not split, so only the first
//    material is used;
//  - particles: every playing ParticleEffect, sixteen quads rising and fading over its duration,
//    tinted by the first material of a Renderer on the same object, if any.
//
// GPU copies of meshes and textures are made on first use and kept while the asset lives (the
// cache holds the asset), so a material whose texture is swapped draws the new one the next frame.
// Texture files and mesh files are read from the content folder; one that cannot be read is
// logged once and drawn as its pattern or shape.
//
// The viewport is the 3D view size given to render(); the caller decides where it lands (the
// window, or an offscreen target at the quality resolution). Needs a current GL context.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <glm/mat4x4.hpp>

namespace bg {

class World;
class Camera;
class Mesh;
class Texture;

class SceneRenderer {
public:
    explicit SceneRenderer(std::string contentDir);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the shader. False with the reason in `error`.
    bool init(std::string& error);

    struct Stats {
        int meshesDrawn = 0;
        int particlesDrawn = 0;
        bool hadCamera = false;
    };
    // Draws into the currently bound framebuffer at (0, 0, width, height). Sets the camera's
    // aspect to width / height first.
    Stats render(World& world, int width, int height);

    // The baseline the frame benchmark compares against: clears and draws `count` cubes with the
    // same shader, in a grid, with nothing looked up in any world.
    void drawBare(int count, int width, int height);

    // The GL texture for a texture asset (made on first use); for widgets drawing sprites.
    unsigned textureFor(const std::shared_ptr<Texture>& texture);
    // The white 1x1 texture used where there is none.
    unsigned whiteTexture() const { return white_; }

    // The camera render() would use, or nullptr.
    static Camera* activeCamera(World& world);
    static glm::mat4 viewMatrix(const Camera& camera);
    static glm::mat4 projectionMatrix(const Camera& camera);

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    const GpuMesh& meshFor(const std::shared_ptr<Mesh>& mesh);
    GpuMesh upload(const struct MeshData& data);
    void drawMesh(const GpuMesh& mesh, const glm::mat4& model, const glm::mat4& viewProj, const float color[4],
                  unsigned texture, bool lit);

    std::string contentDir_;
    unsigned program_ = 0;
    int uMvp_ = -1, uModel_ = -1, uColor_ = -1, uTex_ = -1, uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1,
        uLit_ = -1;
    unsigned white_ = 0;
    GpuMesh cube_, quad_;
    std::map<std::shared_ptr<Mesh>, GpuMesh> meshes_;
    std::map<std::shared_ptr<Texture>, unsigned> textures_;
};

}  // namespace bg
