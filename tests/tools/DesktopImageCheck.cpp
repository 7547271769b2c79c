// desktop_image_check FILE WIDTH HEIGHT: exits 0 if FILE is a PNG of that size that is not
// blank (at least 16 distinct colours), else prints why and exits 1.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/desktop/ImageData.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: desktop_image_check FILE WIDTH HEIGHT\n");
        return 2;
    }
    std::string error;
    auto image = bg::loadPng(argv[1], error);
    if (!image) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (image->width != std::atoi(argv[2]) || image->height != std::atoi(argv[3])) {
        std::fprintf(stderr, "%s is %dx%d\n", argv[1], image->width, image->height);
        return 1;
    }
    std::set<unsigned> colours;
    for (std::size_t i = 0; i + 3 < image->rgba.size(); i += 4)
        colours.insert(image->rgba[i] | image->rgba[i + 1] << 8 | image->rgba[i + 2] << 16);
    std::printf("%s: %zu colours\n", argv[1], colours.size());
    return colours.size() >= 16 ? 0 : 1;
}
