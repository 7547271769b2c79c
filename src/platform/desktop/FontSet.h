#pragma once
// The interface font rasterised at each pixel size the screens draw it at, so that text is sharp
// at every size and density instead of a few atlases scaled.
//
// Sizes are rounded to steps (whole pixels below 32, 2 px below 64, 4 px above), so a handful of
// atlases serve every screen. A size asked for that is not rasterised yet is drawn from the
// nearest one for the frame; `addMissing()`, called between frames, adds it to the atlas.
//
//     FontSet fonts(ImGui::GetIO().Fonts, BABYGAME_UI_FONT);
//     if (fonts.addMissing()) { /* upload the atlas texture again */ }
//     list.AddText(fonts.at(size), size, at, colour, text);
//
// Measuring needs no GL context: `measure` works on an atlas that no one draws from.
#include <map>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

struct ImFont;
struct ImFontAtlas;

namespace bg {

class FontSet {
public:
    // The font file; empty or unreadable: ImGui's built-in font (one size, scaled).
    FontSet(ImFontAtlas& atlas, std::string file);

    static int step(float pixels);
    // The font for text drawn at this size: rasterised at it once addMissing() has run.
    ImFont* at(float pixels);
    // Adds every size asked for since the last call; true when the atlas was rebuilt (its texture
    // must be uploaded again).
    bool addMissing();

    // The extent of `text` drawn at `pixels`, wrapped at `wrapWidth` (<= 0: no wrapping), and the
    // width of its widest word.
    struct Extent {
        glm::vec2 size{0};
        float widestWord = 0;
    };
    Extent measure(std::string_view text, float pixels, float wrapWidth);

    bool usingFile() const { return haveFile_; }
    std::size_t sizes() const { return fonts_.size(); }

private:
    ImFont* add(int pixels);

    ImFontAtlas& atlas_;
    std::string file_;
    bool haveFile_ = false;
    std::map<int, ImFont*> fonts_;
    std::map<int, bool> wanted_;
    ImFont* fallback_ = nullptr;
};

}  // namespace bg
