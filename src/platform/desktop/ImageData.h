#pragma once
// Images in memory (RGBA, 8 bits a channel, top row first): generated texture patterns, PNG files
// read and written through stb, and the per-pixel comparison the rendering tests use.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/content/Assets.h"

namespace bg {

struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4

    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const ImageData&, const ImageData&) = default;
};

// The pattern of a texture without a file, at the texture's size (capped at 1024 a side).
ImageData makePattern(const Texture& texture);

// The largest image file read, and the largest side of an image (a GL context may allow less).
inline constexpr std::size_t kMaxImageFileBytes = std::size_t{64} << 20;
inline constexpr int kMaxImageSide = 8192;

// nullopt, with the reason in `error`, if the file cannot be read, is not an image, or declares a
// side longer than `maxSide`: the header is read before any pixel, so a small file that claims
// 20000x20000 costs nothing.
std::optional<ImageData> loadPng(const std::string& path, std::string& error, int maxSide = kMaxImageSide);
bool savePng(const std::string& path, const ImageData& image);

struct ImageDifference {
    bool sameSize = false;
    int differingPixels = 0;  // pixels where some channel differs by more than the tolerance
    int largest = 0;          // the largest channel difference seen
    ImageData diff;           // differing pixels red on a dimmed copy of `expected`
};

// Compares channel by channel; a pixel differs when any channel is more than `tolerance` apart.
ImageDifference compareImages(const ImageData& expected, const ImageData& actual, int tolerance);

}  // namespace bg
