#include <gtest/gtest.h>

#include <cstdint>

#include "platform/desktop/ImageCoverage.h"

namespace bg {
namespace {

// 8x8: a clear rim one texel wide around opaque white, and one opaque red texel at (5, 5).
ImageData rimmed() {
    ImageData image;
    image.width = image.height = 8;
    image.rgba.assign(8 * 8 * 4, 255);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (x == 0 || y == 0 || x == 7 || y == 7) image.rgba[(y * 8 + x) * 4 + 3] = 0;
    image.rgba[(5 * 8 + 5) * 4 + 1] = 0;
    image.rgba[(5 * 8 + 5) * 4 + 2] = 0;
    return image;
}

// A bilinear read at the centre of a pixel inside the area can weigh every texel within half a
// texel of it: the answers hold for that footprint, not just the texels the area covers.
TEST(ImageCoverage, AnswersForEveryTexelABilinearReadCanTouch) {
    const ImageCoverage c(rimmed());
    EXPECT_FALSE(c.opaque());
    struct Case {
        ImageCoverage::Area area;
        bool opaque, flat;
    } cases[] = {
        {{2, 2, 4, 4}, true, true},          // texels 1..4: white, opaque
        {{2, 2, 5, 5}, true, false},         // reaches the red texel at 5
        {{2, 5, 4.6f, 6}, true, false},      // ends short of it, but a read at 4.6 weighs it
        {{1, 1, 4, 4}, false, false},        // a read at 1.0 weighs the rim at 0
        {{1.5f, 1.5f, 4, 4}, true, true},    // from the texel centre on: rim weighed 0
        {{0, 0, 8, 8}, false, false},        // the whole image
        {{6.5f, 2, 8, 3}, false, false},     // reaches into the right rim
        {{7.6f, 2, 8, 4}, false, true},      // the rim alone, clamped: one clear colour
        {{2, 2, 2, 4}, false, false},        // empty
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.area.x0 << "," << k.area.y0 << " - " << k.area.x1 << "," << k.area.y1);
        EXPECT_EQ(c.opaqueIn(k.area), k.opaque);
        EXPECT_EQ(c.flatIn(k.area), k.flat);
    }
}

TEST(ImageCoverage, ALargePictureAnswersForTheWholeImageOnly) {
    ImageData image;
    image.width = image.height = 1024;
    image.rgba.assign(std::size_t(1024) * 1024 * 4, 255);
    const ImageCoverage opaque(image);
    EXPECT_TRUE(opaque.opaque());
    EXPECT_TRUE(opaque.opaqueIn({10, 10, 20, 20}));
    EXPECT_FALSE(opaque.flatIn({10, 10, 20, 20}));  // not kept: never drawn in parts
    image.rgba[3] = 254;
    EXPECT_FALSE(ImageCoverage(image).opaqueIn({10, 10, 20, 20}));
    EXPECT_FALSE(ImageCoverage(ImageData{}).opaque());
}

}  // namespace
}  // namespace bg
