#pragma once
// What the local simulated ad network shows in the game's window, as the desktop draws it: a
// banner strip at its position and size, an interstitial with a close button after a short
// delay, a rewarded video with a countdown and a close button that forfeits the reward.
//
// The ad network implements AdOverlaySource; the desktop asks it each frame what is showing,
// draws that over everything else but the developer panel, and reports the close button back.
// Which events follow a close (shown, closed, rewarded) is the network's business, so headless
// runs and the window raise the same ones.
#include <string>

#include "core/Services.h"
#include "core/models/WidgetLayout.h"

struct ImDrawList;
struct ImFont;

namespace bg {

class FontSet;

enum class AdShowing { None, Interstitial, RewardedVideo };

struct AdOverlayState {
    bool bannerShown = false;
    ScreenRect banner;              // engine screen pixels, lower-left origin
    AdShowing showing = AdShowing::None;
    double secondsShown = 0;        // since the full-screen ad appeared
    double closableAfter = 3;       // the interstitial's close button appears then
    double rewardAfter = 15;        // the rewarded video's countdown length
};

// Developer panel settings of the simulated network.
struct AdNetworkSettings {
    float fillRate = 1.0f;           // 0..1 of load requests that fill
    float loadLatencySeconds = 0.5f;
};

class AdOverlaySource {
public:
    virtual ~AdOverlaySource() = default;
    virtual AdOverlayState overlayState() const = 0;
    // The player pressed the close button of the full-screen ad now showing.
    virtual void closePressed() = 0;
    virtual AdNetworkSettings settings() const = 0;
    virtual void setSettings(const AdNetworkSettings& settings) = 0;
};

// Draws the state into a window of this size; returns the close button's rectangle (top-left
// origin: x, y, w, h) when one is shown, so the caller can route clicks to closePressed().
struct AdCloseButton {
    bool shown = false;
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return shown && px >= x && px < x + w && py >= y && py < y + h; }
};
// The banner is drawn in the game's area (engine screen pixels map onto it); a full-screen ad covers
// the area.
AdCloseButton drawAdOverlay(ImDrawList& list, FontSet& fonts, const AdOverlayState& state, WidgetBox area,
                            Resolution screen);

}  // namespace bg
