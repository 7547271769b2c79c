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
    texels_.resize(count);
    std::memcpy(texels_.data(), image.rgba.data(), count * 4);
    const int w = width_ + 1;
    seeThrough_.assign(std::size_t(w) * std::size_t(height_ + 1), 0);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t clear = image.rgba[(std::size_t(y) * width_ + x) * 4 + 3] != 255;
            seeThrough_[std::size_t(y + 1) * w + x + 1] =
                clear + seeThrough_[std::size_t(y) * w + x + 1] + seeThrough_[std::size_t(y + 1) * w + x] - seeThrough_[std::size_t(y) * w + x];
        }
}

// A bilinear read at texel coordinate s (pixel centres inside the area) weighs texels floor(s - 0.5)
// and the next one; clamping to the edge repeats the outer texels.
ImageCoverage::Texels ImageCoverage::footprint(const Area& a) const {
    auto lo = [](float v, int n) { return std::clamp(int(std::floor(v - 0.5f)), 0, n - 1); };
    auto hi = [](float v, int n) { return std::clamp(int(std::floor(v - 0.5f)) + 1, 0, n - 1); };
    return {lo(a.x0, width_), lo(a.y0, height_), hi(a.x1, width_), hi(a.y1, height_)};
}

bool ImageCoverage::opaqueIn(const Area& a) const {
    if (opaque_) return true;
    if (seeThrough_.empty() || !(a.x0 < a.x1 && a.y0 < a.y1)) return false;
    const Texels t = footprint(a);
    const std::size_t w = std::size_t(width_) + 1;
    auto at = [&](int x, int y) { return seeThrough_[std::size_t(y) * w + std::size_t(x)]; };
    return at(t.x1 + 1, t.y1 + 1) - at(t.x0, t.y1 + 1) - at(t.x1 + 1, t.y0) + at(t.x0, t.y0) == 0;
}

bool ImageCoverage::flatIn(const Area& a) const {
    if (texels_.empty() || !(a.x0 < a.x1 && a.y0 < a.y1)) return false;
    const Texels t = footprint(a);
    const std::uint32_t first = texels_[std::size_t(t.y0) * width_ + t.x0];
    for (int y = t.y0; y <= t.y1; ++y)
        for (int x = t.x0; x <= t.x1; ++x)
            if (texels_[std::size_t(y) * width_ + x] != first) return false;
    return true;
}

}  // namespace bg
