#include <gtest/gtest.h>

#include "platform/desktop/ImageData.h"
#include "platform/desktop/MeshData.h"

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

}  // namespace
}  // namespace bg
