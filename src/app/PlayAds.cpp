#include "app/PlayAds.h"

#include <algorithm>

#include "core/Services.h"

namespace bg {

void SimulatedAdOverlay::tick(double realSeconds) {
    const SimulatedAdNetwork::Showing now = network_.showing();
    if (now != seen_) {
        seen_ = now;
        shownFor_ = 0;
        return;
    }
    if (now != SimulatedAdNetwork::Showing::None) shownFor_ += std::max(0.0, realSeconds);
}

AdOverlayState SimulatedAdOverlay::overlayState() const {
    AdOverlayState state;
    state.closableAfter = kInterstitialCloseDelay;
    state.rewardAfter = network_.settings().videoLength;
    if (network_.banner() == SimulatedAdNetwork::BannerState::Showing) {
        const AdBannerSize& size = network_.bannerSize();
        const int screenWidth = Services::screen().width(), screenHeight = Services::screen().height();
        const int width = size.kind == AdBannerSize::Kind::Adaptive ? screenWidth : std::min(size.width, screenWidth);
        state.bannerShown = true;
        state.banner.width = float(width);
        state.banner.height = float(size.height);
        state.banner.x = float(screenWidth - width) / 2;  // centred, as networks place them
        state.banner.y = network_.bannerPosition() == kAdPositionTop ? float(screenHeight - size.height) : 0.0f;
    }
    switch (network_.showing()) {
        case SimulatedAdNetwork::Showing::Interstitial:
            state.showing = AdShowing::Interstitial;
            state.secondsShown = network_.showing() == seen_ ? shownFor_ : 0;
            break;
        case SimulatedAdNetwork::Showing::Rewarded:
            state.showing = AdShowing::RewardedVideo;
            state.secondsShown = std::max(0.0, network_.settings().videoLength - network_.videoTimeLeft());
            break;
        case SimulatedAdNetwork::Showing::None: break;
    }
    return state;
}

void SimulatedAdOverlay::closePressed() {
    // The overlay shows the interstitial's button only after its delay; a press before it (a
    // stale click) is not a close.
    if (network_.showing() == SimulatedAdNetwork::Showing::Interstitial) {
        if (shownFor_ >= kInterstitialCloseDelay) network_.finish();
    } else if (network_.showing() == SimulatedAdNetwork::Showing::Rewarded) {
        network_.leave();
    }
}

AdNetworkSettings SimulatedAdOverlay::settings() const {
    return {float(network_.settings().fillRate), float(network_.settings().loadLatency)};
}

void SimulatedAdOverlay::setSettings(const AdNetworkSettings& settings) {
    network_.setFillRate(std::clamp(double(settings.fillRate), 0.0, 1.0));
    network_.setLoadLatency(std::max(0.0, double(settings.loadLatencySeconds)));
}

}  // namespace bg
