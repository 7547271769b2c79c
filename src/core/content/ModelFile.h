#pragma once
// Model files: glTF 2.0 binaries (.glb) as the game uses them, read with tinygltf.
//
// A file holds named meshes, each made of parts (one per glTF primitive, so one per material), an
// optional skeleton (the file's first skin) and animation clips of that skeleton. Everything is
// turned into the game's axes on load: glTF is right-handed and the game is not, so X is mirrored
// (positions, normals, node and joint transforms, keys) and every triangle's winding is turned
// back to counter-clockwise.
//
// Vertices are interleaved as `kFloatsPerVertex` floats: position (3), normal (3), uv (2), colour
// (4; the baked light, white where the file has none), joints (4) and weights (4; all zero for a
// part that is not skinned). The scene renderer uploads them as they are; check-content and the
// asset tests read the names.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace bg {

struct ModelFile {
    static constexpr int kFloatsPerVertex = 20;
    // The most joints a skinned part may use: the vertex shader's palette.
    static constexpr int kMaxJoints = 32;

    struct Part {
        std::string material;     // the glTF material's name: the slot a renderer can fill
        glm::vec4 baseColor{1.0f};  // linear, from the file, for parts no slot replaces
        bool doubleSided = false;
        bool blend = false;       // drawn in the transparent pass
        std::vector<float> vertices;
        std::vector<std::uint32_t> indices;
        std::size_t vertexCount() const { return vertices.size() / kFloatsPerVertex; }
    };
    struct Mesh {
        std::string name;
        std::vector<Part> parts;
        glm::mat4 placement{1.0f};  // where the file's scene puts it (identity for a skinned mesh)
        bool skinned = false;
        float radius = 0;           // of the bounding sphere around its origin, placement applied
        std::size_t triangles() const;
        // The slot names, in the order their first part appears.
        std::vector<std::string> slots() const;
    };
    struct Joint {
        std::string name;
        int parent = -1;           // index into joints (parents come first), -1 for a root
        glm::mat4 above{1.0f};     // for a root: the transform of the nodes above it
        glm::vec3 translation{0.0f}, scale{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::mat4 inverseBind{1.0f};
    };
    struct Channel {
        enum class Path { Translation, Rotation, Scale };
        int joint = 0;
        Path path = Path::Translation;
        bool step = false;              // held between keys instead of blended
        std::vector<float> times;
        std::vector<glm::vec4> values;  // xyz, or a quaternion as (x, y, z, w)
    };
    struct Clip {
        std::string name;
        float length = 0;  // seconds: the last key
        std::vector<Channel> channels;
    };

    std::vector<Mesh> meshes;
    std::vector<Joint> joints;      // in the file's order, which the vertices' joint indices follow
    std::vector<int> jointOrder;    // indices into joints, parents before children
    std::vector<Clip> clips;

    const Mesh* mesh(std::string_view name) const;
    const Clip* clip(std::string_view name) const;

    // The skinning matrices of `clip` (nullptr: the rest pose) at `seconds`, wrapped into the
    // clip's length: one per joint, model space times the inverse bind matrix. `out` is resized.
    void pose(const Clip* clip, double seconds, std::vector<glm::mat4>& out) const;
};

// Reads a .glb (or .gltf with its buffers beside it). nullopt with the reason in `error`.
// Embedded images are not read: the game's textures are its own assets.
std::optional<ModelFile> loadModelFile(const std::string& path, std::string& error);

// One shared, read-only copy per path for the process: the renderer's meshes, check-content and
// the tests ask for the same files. nullptr with the reason in `error`.
std::shared_ptr<const ModelFile> sharedModelFile(const std::string& path, std::string& error);

}  // namespace bg
