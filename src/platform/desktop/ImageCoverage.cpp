#include "platform/desktop/ImageCoverage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bg {
namespace {
// Interface art is at most a few hundred texels a side; a full-screen picture is only ever drawn whole.
constexpr long kMaxPartTexels = 512 * 512;
}  // namespace

ImageCoverage::ImageCoverage(const ImageData& image) : width_(image.width), height_(image.height) {
    if (image.empty() || image.rgba.size() < std::size_t(width_) * std::size_t(height_) * 4) return;
    const std::size_t count = std::size_t(width_) * std::size_t(height_);
    opaque_ = true;
    for (std::size_t i = 0; opaque_ && i < count; ++i) opaque_ = image.rgba[i * 4 + 3] == 255;
    if (long(count) > kMaxPartTexels) return;
    auto texel = [&](int x, int y) {
        std::uint32_t v;
        std::memcpy(&v, &image.rgba[(std::size_t(y) * width_ + x) * 4], 4);
        return v;
    };
    const std::size_t w = std::size_t(width_) + 1, cells = w * std::size_t(height_ + 1);
    seeThrough_.assign(cells, 0);
    acrossChanges_.assign(cells, 0);
    downChanges_.assign(cells, 0);
    auto add = [&](std::vector<std::uint32_t>& t, int x, int y, std::uint32_t v) {
        t[std::size_t(y + 1) * w + x + 1] = v + t[std::size_t(y) * w + x + 1] + t[std::size_t(y + 1) * w + x] - t[std::size_t(y) * w + x];
    };
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t here = texel(x, y);
            add(seeThrough_, x, y, image.rgba[(std::size_t(y) * width_ + x) * 4 + 3] != 255);
            add(acrossChanges_, x, y, x + 1 < width_ && texel(x + 1, y) != here);
            add(downChanges_, x, y, y + 1 < height_ && texel(x, y + 1) != here);
        }
}

// A bilinear read at texel coordinate s (pixel centres inside the area) weighs texels floor(s - 0.5)
// and the next one; clamping to the edge repeats the outer texels.
ImageCoverage::Texels ImageCoverage::footprint(const Area& a) const {
    auto lo = [](float v, int n) { return std::clamp(int(std::floor(v - 0.5f)), 0, n - 1); };
    auto hi = [](float v, int n) { return std::clamp(int(std::floor(v - 0.5f)) + 1, 0, n - 1); };
    return {lo(a.x0, width_), lo(a.y0, height_), hi(a.x1, width_), hi(a.y1, height_)};
}

// Over texels x0..x1, y0..y1 (inclusive).
std::uint32_t ImageCoverage::sum(const std::vector<std::uint32_t>& table, int x0, int y0, int x1, int y1) const {
    const std::size_t w = std::size_t(width_) + 1;
    auto at = [&](int x, int y) { return table[std::size_t(y) * w + std::size_t(x)]; };
    return at(x1 + 1, y1 + 1) - at(x0, y1 + 1) - at(x1 + 1, y0) + at(x0, y0);
}

bool ImageCoverage::opaqueIn(const Area& a) const {
    if (opaque_) return true;
    if (seeThrough_.empty() || !(a.x0 < a.x1 && a.y0 < a.y1)) return false;
    const Texels t = footprint(a);
    return sum(seeThrough_, t.x0, t.y0, t.x1, t.y1) == 0;
}

// One colour: no texel differs from its right neighbour inside the footprint, nor from the one
// below it.
bool ImageCoverage::flatIn(const Area& a) const {
    if (acrossChanges_.empty() || !(a.x0 < a.x1 && a.y0 < a.y1)) return false;
    const Texels t = footprint(a);
    return (t.x1 == t.x0 || sum(acrossChanges_, t.x0, t.y0, t.x1 - 1, t.y1) == 0) &&
           (t.y1 == t.y0 || sum(downChanges_, t.x0, t.y0, t.x1, t.y1 - 1) == 0);
}

}  // namespace bg
