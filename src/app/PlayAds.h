#pragma once
// The window's view of the run's simulated ad network: what the overlay shows (banner, interstitial,
// rewarded video) and what its close button does. The close goes through the network's own viewer
// operations, so a click in the window raises exactly the events `ad finish` / `ad leave` raise in
// a headless run: an interstitial's close is its end; a rewarded video's close before the countdown
// ends is leaving early (no reward), and at the end the network closes the video itself.
#include "ads/SimulatedAdNetwork.h"
#include "platform/desktop/AdOverlay.h"

namespace bg {

class SimulatedAdOverlay final : public AdOverlaySource {
public:
    explicit SimulatedAdOverlay(SimulatedAdNetwork& network) : network_(network) {}

    // Real seconds since the last call (the window's frame time): how long the interstitial has
    // been up, for its close button's delay.
    void tick(double realSeconds);

    AdOverlayState overlayState() const override;
    void closePressed() override;
    AdNetworkSettings settings() const override;
    void setSettings(const AdNetworkSettings& settings) override;

    // The interstitial's close button appears this many seconds after it opens.
    static constexpr double kInterstitialCloseDelay = 3.0;

private:
    SimulatedAdNetwork& network_;
    SimulatedAdNetwork::Showing seen_ = SimulatedAdNetwork::Showing::None;
    double shownFor_ = 0;
};

}  // namespace bg
