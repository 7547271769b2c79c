#pragma once
// Triangle meshes in memory, before they go to the GPU: the built-in shapes and the OBJ subset
// that docs/scene-format.md describes. Vertices are interleaved position (3), normal (3), uv (2).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bg {

struct MeshData {
    static constexpr int kFloatsPerVertex = 8;
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;

    std::size_t vertexCount() const { return vertices.size() / kFloatsPerVertex; }
};

// "cube", "sphere", "cylinder", "plane" (XZ, facing +Y), "quad" (XY, facing -Z, towards a camera
// looking along +Z); anything else is a cube. Unit size, centred on the origin.
MeshData makeShape(std::string_view shape);

// nullopt with the first problem ("line 12: ...") in `error`.
std::optional<MeshData> parseObj(std::string_view text, std::string& error);

}  // namespace bg
