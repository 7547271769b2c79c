#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "platform/desktop/ImageData.h"
#include "platform/desktop/MeshData.h"
#include "support/TempFolder.h"

namespace bg {
namespace {

TEST(MeshData, ShapesAreClosedIndexedTriangleLists) {
    for (const char* shape : {"cube", "sphere", "cylinder", "plane", "quad", "unknown"}) {
        MeshData m = makeShape(shape);
        ASSERT_FALSE(m.indices.empty()) << shape;
        EXPECT_EQ(m.indices.size() % 3, 0u) << shape;
        for (auto i : m.indices) ASSERT_LT(i, m.vertexCount()) << shape;
    }
    EXPECT_EQ(makeShape("unknown").indices, makeShape("cube").indices);
}

// The renderer culls the back faces of these shapes, so each triangle must turn its front
// (counter-clockwise seen from outside) away from the centre.
TEST(MeshData, ClosedShapesWindOutward) {
    for (const char* shape : {"cube", "sphere", "cylinder"}) {
        MeshData m = makeShape(shape);
        auto at = [&](std::uint32_t i) {
            const float* v = &m.vertices[std::size_t(i) * MeshData::kFloatsPerVertex];
            return glm::vec3(v[0], v[1], v[2]);
        };
        int inward = 0, faces = 0;
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            glm::vec3 a = at(m.indices[t]), b = at(m.indices[t + 1]), c = at(m.indices[t + 2]);
            glm::vec3 n = glm::cross(b - a, c - a);
            if (glm::length(n) < 1e-6f) continue;  // a sphere's pole: nothing to draw
            ++faces;
            if (glm::dot(n, (a + b + c) / 3.0f) <= 0) ++inward;
        }
        EXPECT_GT(faces, 0) << shape;
        EXPECT_EQ(inward, 0) << shape << ": " << inward << " of " << faces << " triangles face inward";
    }
}

TEST(MeshData, ObjFacesAreFannedAndIndicesResolved) {
    std::string error;
    auto m = parseObj("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvn 0 0 -1\n"
                      "o thing\nusemtl x\nf 1/1/1 2/1/1 3/1/1 -1/1/1\n", error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->vertexCount(), 4u);
    EXPECT_EQ(m->indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    // Without normals, the face normal of the winding.
    auto flat = parseObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", error);
    ASSERT_TRUE(flat) << error;
    EXPECT_FLOAT_EQ(flat->vertices[5], 1.0f);
}

TEST(MeshData, BadObjLinesNameTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& c : {Case{"v 0 0\n", "line 1: \"v\" needs 3 numbers"},
                          Case{"v 0 0 0\nv 1 0 0\nf 1 2 7\n", "line 3: corner \"7\" refers to no vertex"},
                          Case{"v 0 0 0\nv x 0 0\n", "line 2: \"x\" is not a number"},
                          Case{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2\n", "line 4: a face needs at least three corners"},
                          Case{"# nothing\n", "the file has no faces"}}) {
        std::string error;
        EXPECT_FALSE(parseObj(c.text, error)) << c.text;
        EXPECT_EQ(error, c.message);
    }
}

TEST(ImageData, PatternsUseTheirColours) {
    Texture t("t", 16, 16);
    t.pattern = "checker";
    t.patternColors[0] = {1, 0, 0, 1};
    t.patternColors[1] = {0, 0, 1, 1};
    ImageData image = makePattern(t);
    ASSERT_EQ(image.rgba.size(), 16u * 16 * 4);
    auto at = [&](int x, int y) { return &image.rgba[(y * 16 + x) * 4]; };
    EXPECT_EQ(at(0, 0)[0], 255);  // cell (0, 0): first colour
    EXPECT_EQ(at(2, 0)[2], 255);  // cell (1, 0): second colour
    EXPECT_EQ(at(2, 2)[0], 255);  // cell (1, 1): first again
}

TEST(ImageData, ComparisonCountsPixelsBeyondTheTolerance) {
    ImageData a{2, 1, {10, 10, 10, 255, 10, 10, 10, 255}};
    ImageData b = a;
    b.rgba[0] = 15;   // within 6
    b.rgba[4] = 30;   // beyond
    ImageDifference d = compareImages(a, b, 6);
    EXPECT_TRUE(d.sameSize);
    EXPECT_EQ(d.differingPixels, 1);
    EXPECT_EQ(d.largest, 20);
    EXPECT_EQ(d.diff.rgba[4], 255);  // marked red
    EXPECT_FALSE(compareImages(a, ImageData{1, 1, {0, 0, 0, 0}}, 6).sameSize);
}

// A PNG's declared size is read before its pixels: a few bytes that claim 14000x14000, or a real
// image past the side allowed, are refused with the reason and cost no pixel memory.
TEST(ImageData, ImagesPastTheSideLimitAreRefusedFromTheHeader) {
    const test::TempFolder folder("image-side");
    const std::string dir = folder.path() + "/";
    auto be32 = [](std::string& s, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
    };
    std::string huge("\x89PNG\r\n\x1a\n", 8);
    be32(huge, 13);
    huge += "IHDR";
    be32(huge, 14000);
    be32(huge, 14000);
    huge += std::string("\x08\x06\x00\x00\x00", 5);
    be32(huge, 0);  // the checksum is not what is tested
    std::ofstream(dir + "huge.png", std::ios::binary) << huge;

    ImageData small;
    small.width = small.height = 64;
    small.rgba.assign(64 * 64 * 4, 200);
    ASSERT_TRUE(savePng(dir + "small.png", small));

    struct Case {
        const char* file;
        int maxSide;
        const char* error;  // empty: loads
    };
    for (const Case& c : {Case{"huge.png", kMaxImageSide, "is 14000x14000, larger than 8192 pixels a side"},
                          Case{"small.png", 32, "is 64x64, larger than 32 pixels a side"}, Case{"small.png", 64, ""}}) {
        SCOPED_TRACE(c.file);
        std::string error;
        std::optional<ImageData> image = loadPng(dir + c.file, error, c.maxSide);
        EXPECT_EQ(image.has_value(), std::string(c.error).empty());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace bg
