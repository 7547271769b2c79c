#pragma once
// Draws a World's 3D scene with OpenGL ES 3.0 (through libepoxy; the shaders are GLSL ES 3.00, so
// the same code runs on WebGL 2): the active camera, every visible mesh part with its material,
// skinned characters posed by their animators, one directional light with hemisphere ambient
// times the light baked into the art, a soft shadow under each moving character, transparent
// things and particle effects.
//
// What it draws, in order:
//  - the camera: the first enabled Camera on an active object, in object order (roots first,
//    then depth first); none: the frame is cleared to black and nothing else is drawn;
//  - the light: the first enabled Light on an active object; none: a default one from above and
//    behind the camera;
//  - meshes: every enabled Renderer on an active object with a MeshSlot that holds a mesh. Each
//    part (sub-mesh) is drawn: a built-in shape or OBJ file is one part, drawn with the renderer's
//    first material (white when it has none); a model's parts take the renderer's material i
//    where the part's material is the mesh asset's slot i, and their own colour otherwise;
//  - skinned parts are posed by the Animator on their object or its nearest ancestor: the model's
//    clip named like the animator's current state, at the state's time (the rest pose without one);
//  - shadows: a soft dark disc on the ground under every active CharacterBody;
//  - transparent things (a material colour with alpha below 1, a model part marked as blended,
//    the shadows and the particles: sixteen quads rising and fading over each playing
//    ParticleEffect, tinted by the first material of a Renderer on its object) after the opaque
//    ones, farthest first, without writing depth.
//
// Light: colours and textures are authored in display values (sRGB, taken as a 2.2 power) and lit
// in linear light: the sun's diffuse term plus a sky-to-ground hemisphere ambient, both times the
// vertex colour, which holds the light and occlusion baked into the art (white for built-in
// shapes); the result goes back to display values for the framebuffer (not an sRGB one). Because
// that curve is a power, a texel as stored times the encoded light is the encoded lit texel, so
// textures are sampled as stored. Normals go through the normal matrix, so scaled shapes light
// correctly. Still art (everything not skinned: rooms, furniture, props, built-in shapes) is lit
// at its vertices: its light is mostly baked, the sun's term changes slowly across its faces, and
// per-pixel light on it cost a software rasteriser a fifth of the frame. A character's triangles
// whose vertex normals agree are lit at their corners too (the light at each of their points);
// its curved ones are lit per pixel.
//
// Opaque parts are drawn nearest first, by the far side of each part's own bounds, so the depth
// test rejects what they hide (a software rasteriser pays for every shaded pixel) and large
// things such as a room's floor and walls come after the furniture in front of them; state
// already set is not set again. Back faces are culled for the closed
// built-in solids (cube, sphere, cylinder) and the model parts not marked double-sided; planes,
// quads and OBJ files are drawn two-sided, as their winding is not known.
//
// GPU copies of meshes and textures are made on first use and kept while the asset lives (the
// cache holds the asset), so a material whose texture is swapped draws the new one the next frame.
// Scene textures repeat and have mipmaps; interface images (textureFor) clamp at their edges.
// Each frame, the triangles of a textured still part on which every pixel magnifies its texels
// (or shows them about one to one) are drawn with a sampler that has no mipmaps: the mipmapped
// one would take the base level there anyway, and a software rasteriser pays for choosing the
// level at every pixel. Both draw the same pixels.
// Files are read from the content folder; one that cannot be read is logged once and drawn as
// its pattern or shape.
//
// The viewport is the 3D view size given to render(); the caller decides where it lands (the
// window, or an offscreen target at the quality resolution). Needs a current GL context.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/desktop/ImageCoverage.h"

namespace bg {

class World;
class Camera;
class Mesh;
class ParticleEffect;
class Texture;
struct ImageData;
struct ModelFile;

class SceneRenderer {
public:
    explicit SceneRenderer(std::string contentDir);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the shaders. False with the reason in `error`.
    bool init(std::string& error);

    struct Stats {
        int meshesDrawn = 0;      // parts drawn, opaque and transparent
        int particlesDrawn = 0;
        int shadowsDrawn = 0;
        bool hadCamera = false;
    };
    // Draws into the currently bound framebuffer at (0, 0, width, height). Sets the camera's
    // aspect to width / height first.
    Stats render(World& world, int width, int height);

    struct GpuPart {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        int flatCount = 0;          // the first indices: flat triangles; the rest curved
        glm::vec3 centre{0.0f};     // of the sphere around its vertices, in mesh space
        float radius = 0;
        int slot = 0;               // the renderer material it takes; -1: its own colour
        glm::vec4 ownColor{1.0f};   // linear
        bool cull = false;          // closed and wound outward: back faces are culled
        bool blend = false;
        // Still parts keep their corners and texture coordinates, to find each frame the
        // triangles whose texels every pixel magnifies (see chooseSamplers).
        std::vector<glm::vec3> positions;
        std::vector<glm::vec2> uvs;
        std::vector<std::uint32_t> indices;  // as uploaded
    };
    struct GpuMesh {
        std::vector<GpuPart> parts;
        float radius = 0;  // of the bounding sphere around the mesh's origin
        std::shared_ptr<const ModelFile> skin;  // set for a skinned model: its joints and clips
    };
    struct DrawItem {
        const GpuPart* part = nullptr;
        glm::mat4 model{1.0f};
        glm::mat3 normal{1.0f};  // the normal matrix: inverse transpose of the model's 3x3
        glm::vec4 color{1.0f};   // linear
        glm::vec2 tiling{1.0f};
        unsigned texture = 0;    // 0: untextured
        glm::vec2 texels{0.0f};  // the texture's size in texels times the tiling
        bool baseLevel = false;  // every pixel magnifies its texels: sampled without the mip choice
        int first = 0, count = 0;  // the range of the part's indices drawn
        bool ownIndices = false;   // the range is of Recorded::indices, not of the part's
        bool perPixel = false;   // its triangles are curved: lit per pixel
        int joints = -1;         // first skinning matrix in Recorded::joints; -1: not skinned
        glm::vec4 centre{0, 0, 0, 1};  // world position of its bounds' centre
        float depth = 0;         // view depth: the far side of its bounds (opaque), its centre (blended)
        bool mirrored = false;   // the model matrix turns the winding over (a negative scale)
        bool lit = true;
    };
    // What render() draws of a world, with its camera and light: for the frame benchmark's
    // baseline, which draws it again with nothing looked up in any world.
    struct Recorded {
        glm::mat4 viewProj{1.0f};
        glm::vec3 towardsLight{0, 1, 0}, lightColor{1.0f}, sky{0.4f}, ground{0.2f};
        glm::vec4 clear{0, 0, 0, 1};
        std::vector<DrawItem> draws;    // opaque, in drawing order
        std::vector<DrawItem> blended;  // transparent, in drawing order (farthest first)
        std::vector<glm::mat4> joints;  // skinning matrices of the skinned draws
        std::vector<std::uint32_t> indices;  // parts' triangles regrouped by sampler (ownIndices)
    };
    // Whether render() chooses the base-level sampler for magnified triangles (on by default;
    // off draws every textured part with its mipmapped sampler, the same pixels, for comparison).
    void setSamplerChoice(bool on) { samplerChoice_ = on; }

    // The last render()'s draws; empty before the first or when it had no camera.
    Recorded recordLast() const;
    // Clears and draws a recorded list with the same shaders and the same state handling.
    void drawBare(const Recorded& scene, int width, int height);

    // Draws a texture over the whole of the current viewport, as it is (no blending, no depth),
    // filtered bilinearly: the 3D view drawn at a lower resolution, scaled to the game area.
    void drawScaled(unsigned texture);

    // The GL texture of an interface image (made on first use): clamped at its edges, no
    // mipmaps, its colours as stored. For widgets drawing sprites.
    unsigned textureFor(const std::shared_ptr<Texture>& texture);
    // The white 1x1 texture used where there is none.
    unsigned whiteTexture() const { return white_; }
    // Whether every pixel of the interface image, as made by textureFor, is fully opaque (false before).
    bool opaque(const std::shared_ptr<Texture>& texture) const {
        const ImageCoverage* c = coverage(texture);
        return c && c->opaque();
    }
    // Which parts of the interface image, as made by textureFor, are opaque or flat (null before).
    const ImageCoverage* coverage(const std::shared_ptr<Texture>& texture) const {
        auto it = coverage_.find(texture);
        return it == coverage_.end() ? nullptr : &it->second;
    }

    // Where the camera looks from, for the sampler choice.
    struct View {
        glm::vec3 eye{0.0f};
        glm::vec4 depth{0, 0, 1, 0};  // the view matrix's row that gives a point's view depth
        float focal = 1;               // pixels per unit of view angle along the view axis
    };

    // The camera render() would use, or nullptr.
    static Camera* activeCamera(World& world);
    static glm::mat4 viewMatrix(const Camera& camera);
    static glm::mat4 projectionMatrix(const Camera& camera);

private:
    // One shader variant: skinned or not, textured or not (most materials have none, and a
    // sampler read per pixel is among the dearest parts of a software rasteriser's work), lit per
    // vertex (still art, a character's flat triangles) or per pixel (a character's curved ones).
    struct Program {
        unsigned id = 0;
        int uViewProj = -1, uModel = -1, uNormal = -1, uColor = -1, uTex = -1, uTiling = -1, uLightDir = -1,
            uLightColor = -1, uSky = -1, uGround = -1, uLit = -1, uJoints = -1;
    };
    // The GL state the draws have set, so that a draw sets only what differs.
    struct Bound {
        const Program* program = nullptr;
        unsigned vao = 0, texture = 0, sampler = 0;
        unsigned vaoIndices = 0, indices = 0;  // the vertex array's own element buffer, and the one bound to it
        int lit = -1, cull = -1, mirrored = -1, joints = -2;
    };
    const GpuMesh& meshFor(const std::shared_ptr<Mesh>& mesh);
    GpuPart upload(const std::vector<float>& vertices, const std::vector<std::uint32_t>& indices, bool still = true);
    struct SceneTexture {
        unsigned id = 0;
        glm::vec2 size{0.0f};
    };
    const SceneTexture& sceneTextureFor(const std::shared_ptr<Texture>& texture);
    // Splits each textured still draw into its triangles that every pixel magnifies (drawn with
    // the base-level sampler) and the rest.
    void chooseSamplers(std::vector<DrawItem>& items, const View& view);
    // A texture's file (at most the context's side), or its pattern if there is none or it fails.
    ImageData imageOf(const Texture& texture);
    bool makeProgram(Program& program, bool skinned, bool textured, bool perPixel, std::string& error);
    void beginDraws(const Recorded& scene, int width, int height);
    void drawItem(Bound& bound, const DrawItem& item, const Recorded& scene);
    void drawAll(const Recorded& scene);
    void restoreIndices(Bound& bound);
    void endDraws();

    std::string contentDir_;
    Program programs_[8];  // [skinned * 4 + textured * 2 + perPixel]
    unsigned scaleProgram_ = 0, scaleVao_ = 0;
    unsigned white_ = 0, blob_ = 0;
    unsigned baseLevelSampler_ = 0;  // linear, repeating, no mip choice
    bool samplerChoice_ = true;
    unsigned frameIndices_ = 0;      // the buffer of Recorded::indices
    std::vector<glm::vec3> corners_;  // a part's corners in world space, reused
    GpuPart quad_, ground_;
    Recorded frame_;  // reused each frame: no allocation once it has grown
    std::vector<ParticleEffect*> effects_;
    std::vector<glm::mat4> pose_;
    std::map<std::shared_ptr<Mesh>, GpuMesh> meshes_;
    std::map<std::shared_ptr<Texture>, SceneTexture> textures_;
    std::map<std::shared_ptr<Texture>, unsigned> interfaceTextures_;
    std::map<std::shared_ptr<Texture>, ImageCoverage> coverage_;
    int maxTextureSide_ = 0;  // the context's limit, capped at kMaxImageSide; read at the first file
};

}  // namespace bg
