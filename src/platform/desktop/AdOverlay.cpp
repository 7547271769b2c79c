/*
 * Draws the simulated ads with ImGui in one pass and returns the close button's rectangle. The
 * banner comes first, so a full-screen ad covers it; the caller does the hit test and reports a
 * click to the ad source.
 */
#include "platform/desktop/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>

#include "platform/desktop/FontSet.h"

namespace bg {

AdCloseButton drawAdOverlay(ImDrawList& list, FontSet& fonts, const AdOverlayState& state, WidgetBox area,
                            Resolution screen) {
    AdCloseButton close;
    const float windowWidth = area.w, windowHeight = area.h;
    // Scale from engine pixels to the drawn area: 960 wide for a 1920 screen gives 0.5. An empty
    // screen size falls back to 1 rather than dividing by zero.
    float sx = screen.width > 0 ? windowWidth / float(screen.width) : 1.0f;
    float sy = screen.height > 0 ? windowHeight / float(screen.height) : 1.0f;
    if (state.bannerShown && state.banner.width > 0 && state.banner.height > 0) {
        // Flips from a lower-left to a top-left origin. With height 540 and sy 0.5, a banner at y
        // 0 and 100 high runs from 490 to 540.
        ImVec2 p0(area.x + state.banner.x * sx, area.y + windowHeight - (state.banner.y + state.banner.height) * sy);
        ImVec2 p1(p0.x + state.banner.width * sx, p0.y + state.banner.height * sy);
        list.AddRectFilled(p0, p1, IM_COL32(250, 250, 235, 255));
        list.AddRect(p0, p1, IM_COL32(120, 120, 120, 255));
        const float size = std::min(24.0f, (p1.y - p0.y) * 0.6f);
        list.AddText(fonts.at(size), size, ImVec2(p0.x + 8, p0.y + 4), IM_COL32(60, 60, 60, 255), "Test banner ad");
    }
    if (state.showing == AdShowing::None) return close;
    ImFont* font = fonts.at(36);
    list.AddRectFilled(ImVec2(area.x, area.y), ImVec2(area.x + windowWidth, area.y + windowHeight), IM_COL32(20, 20, 30, 240));
    std::string title = state.showing == AdShowing::Interstitial ? "Test interstitial ad" : "Test rewarded video";
    std::string line;
    // Stays true for a rewarded video, which can be closed at any time; an interstitial has to
    // reach closableAfter first.
    bool closable = true;
    if (state.showing == AdShowing::Interstitial) {
        closable = state.secondsShown >= state.closableAfter;
    } else {
        double left = std::max(0.0, state.rewardAfter - state.secondsShown);
        // Rounded up, so 2.6 s left reads as 3 and the countdown does not show 0 before the reward
        // is earned.
        line = left > 0 ? "Reward in " + std::to_string(int(std::ceil(left))) + " s (closing now forfeits it)" : "Reward earned";
    }
    if (font) {
        list.AddText(font, 36, ImVec2(area.x + windowWidth * 0.1f, area.y + windowHeight * 0.4f), IM_COL32(255, 255, 255, 255), title.c_str());
        if (!line.empty())
            list.AddText(fonts.at(22), 22, ImVec2(area.x + windowWidth * 0.1f, area.y + windowHeight * 0.4f + 48),
                         IM_COL32(220, 220, 220, 255), line.c_str());
    }
    if (closable) {
        // 6 % of the height but at least 32: a height of 1000 gives 60, while 400 would give 24
        // and is raised to 32.
        float size = std::max(32.0f, windowHeight * 0.06f);
        // The returned rectangle is the one drawn below, in the same coordinates, so clicks match
        // what the player sees.
        close = {true, area.x + windowWidth - size - 12, area.y + 12, size, size};
        list.AddRectFilled(ImVec2(close.x, close.y), ImVec2(close.x + size, close.y + size), IM_COL32(230, 230, 230, 255), 4);
        float m = size * 0.3f;
        list.AddLine(ImVec2(close.x + m, close.y + m), ImVec2(close.x + size - m, close.y + size - m), IM_COL32(30, 30, 30, 255), 3);
        list.AddLine(ImVec2(close.x + size - m, close.y + m), ImVec2(close.x + m, close.y + size - m), IM_COL32(30, 30, 30, 255), 3);
    }
    return close;
}

}  // namespace bg
