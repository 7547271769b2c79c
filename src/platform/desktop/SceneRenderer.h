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
// Opaque meshes are drawn nearest first, by the far side of their bounds, so the depth test
// rejects what they hide (a software rasteriser pays for every shaded pixel) and large things such
// as a floor come last; state already set is not set again. Lighting is per vertex. The back
// faces of the built-in solids (cube, sphere, cylinder) are culled; planes, quads and meshes from
// files are drawn two-sided, as their winding is not known.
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
#include <set>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace bg {

class World;
class Camera;
class Mesh;
class ParticleEffect;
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

    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        float radius = 0;     // of the bounding sphere around the mesh's origin
        bool closed = false;  // a built-in solid wound outward: its back faces are culled
    };
    struct DrawItem {
        const GpuMesh* mesh = nullptr;
        glm::mat4 model{1.0f};
        glm::vec4 color{1.0f};
        unsigned texture = 0;  // 0: untextured
        float depth = 0;       // view depth of the far side of its bounds
        bool mirrored = false; // the model matrix turns the winding over (a negative scale)
    };
    // What render() draws of a world's opaque meshes, with its camera and light: for the frame
    // benchmark's baseline, which draws it again with nothing looked up in any world.
    struct Recorded {
        glm::mat4 viewProj{1.0f};
        glm::vec3 towardsLight{0, 1, 0}, lightColor{1.0f};
        float ambient = 0.35f;
        glm::vec4 clear{0, 0, 0, 1};
        std::vector<DrawItem> draws;  // in drawing order
    };
    // The last render()'s opaque draws; empty before the first or when it had no camera.
    Recorded recordLast() const;
    // Clears and draws a recorded list with the same shaders and the same state handling.
    void drawBare(const Recorded& scene, int width, int height);

    // The GL texture for a texture asset (made on first use); for widgets drawing sprites.
    unsigned textureFor(const std::shared_ptr<Texture>& texture);
    // The white 1x1 texture used where there is none.
    unsigned whiteTexture() const { return white_; }
    // Whether every pixel of the texture, as made by textureFor, is fully opaque (false before).
    bool opaque(const std::shared_ptr<Texture>& texture) const { return opaque_.count(texture) > 0; }

    // The camera render() would use, or nullptr.
    static Camera* activeCamera(World& world);
    static glm::mat4 viewMatrix(const Camera& camera);
    static glm::mat4 projectionMatrix(const Camera& camera);

private:
    // One shader variant: with or without a texture (most materials have none, and a sampler
    // read per pixel is the dearest part of a software rasteriser's fragment work).
    struct Program {
        unsigned id = 0;
        int uMvp = -1, uModel = -1, uColor = -1, uTex = -1, uLightDir = -1, uLightColor = -1, uAmbient = -1, uLit = -1;
    };
    // The GL state the draws have set, so that a draw sets only what differs.
    struct Bound {
        const Program* program = nullptr;
        unsigned vao = 0, texture = 0;
        int lit = -1, cull = -1, mirrored = -1;
    };
    const GpuMesh& meshFor(const std::shared_ptr<Mesh>& mesh);
    GpuMesh upload(const struct MeshData& data);
    bool makeProgram(Program& program, bool textured, std::string& error);
    void beginDraws(const Recorded& scene, int width, int height);
    void setLight(const Program& program, const Recorded& scene);
    void drawItem(Bound& bound, const DrawItem& item, const glm::mat4& viewProj, bool lit);
    void endDraws();

    std::string contentDir_;
    Program plain_, textured_;
    unsigned white_ = 0;
    GpuMesh cube_, quad_;
    Recorded frame_;  // reused each frame: no allocation once it has grown
    std::vector<ParticleEffect*> effects_;
    std::map<std::shared_ptr<Mesh>, GpuMesh> meshes_;
    std::map<std::shared_ptr<Texture>, unsigned> textures_;
    std::set<std::shared_ptr<Texture>> opaque_;
    int maxTextureSide_ = 0;  // the context's limit, capped at kMaxImageSide; read at the first file
};

}  // namespace bg
