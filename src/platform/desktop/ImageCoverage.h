#pragma once
// What an interface image's texels allow when parts of it are drawn: which rectangles of it are
// fully opaque (drawn with blending off, the same pixels for less work) and which are one flat
// colour (read at the nearest texel instead of four, the same pixels again). A software
// rasteriser pays for every blended pixel and every bilinear read; the interface covers a good
// share of the screen.
//
// Rectangles are in texel coordinates (x right, y down from the top row), as a quad's texture
// coordinates times the image's size: the texels that bilinear reads at the centres of the pixels
// of such a quad can touch are the rectangle grown by half a texel each side (footprint).
#include <cstdint>
#include <vector>

#include "platform/desktop/ImageData.h"

namespace bg {

class ImageCoverage {
public:
    ImageCoverage() = default;
    explicit ImageCoverage(const ImageData& image);

    int width() const { return width_; }
    int height() const { return height_; }
    // Every texel fully opaque.
    bool opaque() const { return opaque_; }

    struct Area {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // texel coordinates, x0 < x1, y0 < y1
    };
    // Whether every texel that a bilinear read inside `a` can touch is fully opaque.
    bool opaqueIn(const Area& a) const;
    // Whether every texel that a bilinear read inside `a` can touch has one and the same colour.
    bool flatIn(const Area& a) const;

private:
    struct Texels {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // inclusive
    };
    Texels footprint(const Area& a) const;

    int width_ = 0, height_ = 0;
    bool opaque_ = false;
    // Summed-area tables, width_ + 1 by height_ + 1 (entry (x, y) sums the texels above and left
    // of texel (x, y)), kept for images small enough to ask about parts of (interface art); larger
    // ones answer for the whole image only. Texels not fully opaque; texels unlike their right
    // neighbour; texels unlike the one below.
    std::vector<std::uint32_t> seeThrough_, acrossChanges_, downChanges_;
    std::uint32_t sum(const std::vector<std::uint32_t>& table, int x0, int y0, int x1, int y1) const;
};

}  // namespace bg
