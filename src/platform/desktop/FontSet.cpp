/*
 * Hands out fonts by pixel size and measures text. at() notes each size it lacks and lends the
 * nearest one; addMissing() later rasterises the noted sizes and rebuilds the atlas. Without a
 * font file the built-in font serves every size, so nothing is noted and addMissing() stays false.
 */
#include "platform/desktop/FontSet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <imgui.h>

#include "core/base/Log.h"

namespace bg {

namespace {
// Measuring is linear in the size (no hinting): one rasterised size serves every measurement.
constexpr int kMeasureSize = 64;
}  // namespace

FontSet::FontSet(ImFontAtlas& atlas, std::string file) : atlas_(atlas), file_(std::move(file)) {
    std::error_code ec;
    haveFile_ = !file_.empty() && std::filesystem::is_regular_file(file_, ec);
    if (!haveFile_) {
        Log::warning("Desktop: the font " + file_ + " is missing; using the built-in one");
        fallback_ = atlas_.AddFontDefault();
        return;
    }
    // The first font is ImGui's default: the developer panel's text.
    add(16);
    add(kMeasureSize);
}

// Zero, negative and NaN sizes all fail the test and give 4; others are held to 4..256. Odd sizes
// from 33 to 63 round up, so 45 becomes 46. From 64 on, the nearest multiple of 4 is taken, halves
// upward: 65 gives 64, 66 gives 68.
int FontSet::step(float pixels) {
    if (!(pixels > 0)) return 4;
    const int p = int(std::lround(std::clamp(pixels, 4.0f, 256.0f)));
    if (p < 32) return p;
    if (p < 64) return (p + 1) / 2 * 2;
    return (p + 2) / 4 * 4;
}

ImFont* FontSet::add(int pixels) {
    // Rasterised at the size it is drawn: no oversampling needed, and the atlas stays small.
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    ImFont* f = atlas_.AddFontFromFileTTF(file_.c_str(), float(pixels), &config);
    if (f) fonts_[pixels] = f;
    return f;
}

ImFont* FontSet::at(float pixels) {
    if (!haveFile_) return fallback_;
    const int want = step(pixels);
    auto it = fonts_.lower_bound(want);
    if (it != fonts_.end() && it->first == want) return it->second;
    wanted_[want] = true;
    // The nearest rasterised size until the next rebuild.
    if (it == fonts_.end()) return std::prev(it)->second;
    if (it == fonts_.begin()) return it->second;
    auto below = std::prev(it);
    // A tie goes to the larger size: with 16 and 64 rasterised, 40 is drawn from 64.
    return (want - below->first) < (it->first - want) ? below->second : it->second;
}

bool FontSet::addMissing() {
    if (wanted_.empty()) return false;
    for (const auto& [pixels, _] : wanted_)
        if (!fonts_.contains(pixels)) add(pixels);
    wanted_.clear();
    return atlas_.Build();
}

FontSet::Extent FontSet::measure(std::string_view text, float pixels, float wrapWidth) {
    Extent e;
    ImFont* f = haveFile_ ? fonts_.at(kMeasureSize) : fallback_;
    if (!f || text.empty()) return e;
    if (!atlas_.IsBuilt()) atlas_.Build();
    const char* begin = text.data();
    const char* end = begin + text.size();
    ImVec2 s = f->CalcTextSizeA(pixels, FLT_MAX, wrapWidth > 0 ? wrapWidth : 0.0f, begin, end);
    e.size = {s.x, s.y};
    const char* word = begin;
    // Words end at a space, a newline or the end of the text, and runs of separators give no empty
    // words. Each word is measured unwrapped, so widestWord can exceed wrapWidth.
    for (const char* p = begin;; ++p) {
        if (p == end || *p == ' ' || *p == '\n') {
            if (p > word) e.widestWord = std::max(e.widestWord, f->CalcTextSizeA(pixels, FLT_MAX, 0.0f, word, p).x);
            if (p == end) break;
            word = p + 1;
        }
    }
    return e;
}

}  // namespace bg
