#include "platform/desktop/ImageData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/base/Files.h"

#include <stb_image.h>
#include <stb_image_write.h>

namespace bg {
namespace {

std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

ImageData makePattern(const Texture& texture) {
    ImageData image;
    image.width = std::clamp(texture.width, 1, 1024);
    image.height = std::clamp(texture.height, 1, 1024);
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    const int cell = std::max(1, image.width / 8);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            int which = 0;
            if (texture.pattern == "checker") which = ((x / cell) + (y / cell)) % 2;
            else if (texture.pattern == "stripes") which = (x / cell) % 2;
            const Color& c = texture.patternColors[which];
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            p[0] = channel(c.r);
            p[1] = channel(c.g);
            p[2] = channel(c.b);
            p[3] = channel(c.a);
        }
    }
    return image;
}

std::optional<ImageData> loadPng(const std::string& path, std::string& error, int maxSide) {
    FileRead file = readWholeFile(path, kMaxImageFileBytes);
    if (!file.ok()) {
        error = "cannot read the image " + (file.status == FileRead::Status::Missing ? path + ": no such file" : file.error);
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const stbi_uc*>(file.content.data());
    const int length = static_cast<int>(file.content.size());
    // The header first: a small file may declare an image whose pixels would take gigabytes.
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(bytes, length, &w, &h, &n)) {
        const char* why = stbi_failure_reason();
        error = "cannot read the image " + path + (why ? std::string(": ") + why : std::string());
        return std::nullopt;
    }
    if (w > maxSide || h > maxSide) {
        error = "the image " + path + " is " + std::to_string(w) + "x" + std::to_string(h) + ", larger than " +
                std::to_string(maxSide) + " pixels a side";
        return std::nullopt;
    }
    stbi_uc* pixels = stbi_load_from_memory(bytes, length, &w, &h, &n, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = "cannot read the image " + path + (why ? std::string(": ") + why : std::string());
        return std::nullopt;
    }
    ImageData image;
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return image;
}

bool savePng(const std::string& path, const ImageData& image) {
    if (image.empty()) return false;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

ImageDifference compareImages(const ImageData& expected, const ImageData& actual, int tolerance) {
    ImageDifference d;
    d.sameSize = expected.width == actual.width && expected.height == actual.height &&
                 expected.rgba.size() == actual.rgba.size();
    if (!d.sameSize) return d;
    d.diff = expected;
    for (std::size_t i = 0; i < expected.rgba.size(); i += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(expected.rgba[i + c]) - int(actual.rgba[i + c])));
        d.largest = std::max(d.largest, worst);
        std::uint8_t* p = &d.diff.rgba[i];
        if (worst > tolerance) {
            ++d.differingPixels;
            p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
        } else {
            p[0] /= 4, p[1] /= 4, p[2] /= 4, p[3] = 255;
        }
    }
    return d;
}

}  // namespace bg
