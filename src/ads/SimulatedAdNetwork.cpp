#include "ads/SimulatedAdNetwork.h"

#include <cmath>
#include <sstream>
#include <utility>

#include "core/Services.h"
#include "core/base/Log.h"

namespace bg {

namespace {

// Mixed into the game's seed so that the network's stream differs from the game's own.
constexpr std::uint64_t kStreamSalt = 0xad5eed0000000001ull;

std::string number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

void say(std::string_view text) { Log::info(std::string("Ad network: ") + std::string(text)); }

}  // namespace

std::string_view toString(SimulatedAdNetwork::AdState state) {
    switch (state) {
        case SimulatedAdNetwork::AdState::None: return "none";
        case SimulatedAdNetwork::AdState::Loading: return "loading";
        case SimulatedAdNetwork::AdState::Loaded: return "loaded";
        case SimulatedAdNetwork::AdState::Showing: return "showing";
    }
    return "?";
}

std::string_view toString(SimulatedAdNetwork::BannerState state) {
    switch (state) {
        case SimulatedAdNetwork::BannerState::None: return "none";
        case SimulatedAdNetwork::BannerState::Loading: return "loading";
        case SimulatedAdNetwork::BannerState::Hidden: return "hidden";
        case SimulatedAdNetwork::BannerState::Showing: return "showing";
    }
    return "?";
}

std::string_view toString(SimulatedAdNetwork::Showing showing) {
    switch (showing) {
        case SimulatedAdNetwork::Showing::None: return "none";
        case SimulatedAdNetwork::Showing::Interstitial: return "interstitial";
        case SimulatedAdNetwork::Showing::Rewarded: return "rewarded";
    }
    return "?";
}

SimulatedAdNetwork::SimulatedAdNetwork() : SimulatedAdNetwork(Random::currentSeed()) {}

SimulatedAdNetwork::SimulatedAdNetwork(std::uint64_t seed) : random_(seed ^ kStreamSalt) {}

// ------------------------------------------------------------------------------------ settings

bool SimulatedAdNetwork::setFillRate(double p) {
    if (!(p >= 0 && p <= 1)) {
        Log::error("Ad network: a fill rate is between 0 and 1, not " + number(p));
        return false;
    }
    settings_.fillRate = p;
    return true;
}

bool SimulatedAdNetwork::setLoadLatency(double seconds) {
    if (!(seconds >= 0) || !std::isfinite(seconds)) {
        Log::error("Ad network: a load latency is 0 seconds or more, not " + number(seconds));
        return false;
    }
    settings_.loadLatency = seconds;
    return true;
}

bool SimulatedAdNetwork::setVideoLength(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        Log::error("Ad network: a video length is more than 0 seconds, not " + number(seconds));
        return false;
    }
    settings_.videoLength = seconds;
    return true;
}

bool SimulatedAdNetwork::setShowFailureRate(double p) {
    if (!(p >= 0 && p <= 1)) {
        Log::error("Ad network: a show-failure rate is between 0 and 1, not " + number(p));
        return false;
    }
    settings_.showFailureRate = p;
    return true;
}

void SimulatedAdNetwork::setReward(std::string name, int amount) {
    settings_.rewardName = std::move(name);
    settings_.rewardAmount = amount;
}

// A draw is made for every load and show whatever the rate, so that changing a rate does not
// shift the stream for later draws.
bool SimulatedAdNetwork::fills() { return random_.value() < settings_.fillRate || settings_.fillRate >= 1.0; }

bool SimulatedAdNetwork::showFails() {
    const bool drawn = random_.value() < settings_.showFailureRate && settings_.showFailureRate > 0.0;
    return settings_.failShow || drawn;
}

// ------------------------------------------------------------------------------------ calls

void SimulatedAdNetwork::record(std::string call) const {
    if (calls_.size() < kMaxRecordedCalls) calls_.push_back(std::move(call));
    else ++callsDropped_;
}

void SimulatedAdNetwork::validateIntegration() {
    record("validateIntegration");
    say("integration is valid (local simulated network)");
}

AdBannerSize SimulatedAdNetwork::standardBannerSize() const {
    record("standardBannerSize");
    return AdSdk::standardBannerSize();
}

AdBannerSize SimulatedAdNetwork::adaptiveBannerSize() const {
    record("adaptiveBannerSize");
    return AdSdk::adaptiveBannerSize();
}

AdBannerSize SimulatedAdNetwork::customBannerSize(int width, int height) const {
    record("customBannerSize(" + std::to_string(width) + "," + std::to_string(height) + ")");
    return AdSdk::customBannerSize(width, height);
}

bool SimulatedAdNetwork::isInterstitialReady() {
    record("isInterstitialReady");
    return interstitial_ == AdState::Loaded;
}

bool SimulatedAdNetwork::isRewardedVideoAvailable() {
    record("isRewardedVideoAvailable");
    return rewarded_ == AdState::Loaded;
}

void SimulatedAdNetwork::init(std::string_view appKey) {
    record("init(" + std::string(appKey) + ")");
    if (initialised_) {
        say("already initialised; init ignored");
        return;
    }
    initialised_ = true;
    appKey_ = appKey;
    say("initialised with app key \"" + appKey_ + "\"");
}

void SimulatedAdNetwork::loadBanner(const AdBannerSize& size, int position) {
    record("loadBanner(" + toString(size) + "," + std::to_string(position) + ")");
    if (!initialised_) {
        raise(AdEvent::BannerLoadFailed, AdError{kNotInitialised, "Not initialised"});
        return;
    }
    if (position != kAdPositionTop && position != kAdPositionBottom) {
        raise(AdEvent::BannerLoadFailed, AdError{kBadPosition, "Unknown banner position " + std::to_string(position)});
        return;
    }
    // A new load replaces the current banner, as a fresh banner view would.
    bannerSize_ = size;
    bannerPosition_ = position;
    banner_ = BannerState::Loading;
    bannerLeft_ = settings_.loadLatency;
    coverStrip();
}

void SimulatedAdNetwork::displayBanner() {
    record("displayBanner");
    if (banner_ == BannerState::Hidden) banner_ = BannerState::Showing;
    else if (banner_ != BannerState::Showing) say("no banner to display");
    coverStrip();
}

void SimulatedAdNetwork::hideBanner() {
    record("hideBanner");
    if (banner_ == BannerState::Showing) banner_ = BannerState::Hidden;
    coverStrip();
}

void SimulatedAdNetwork::destroyBanner() {
    record("destroyBanner");
    if (banner_ != BannerState::None) say("banner destroyed");
    banner_ = BannerState::None;
    coverStrip();
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    if (banner_ == BannerState::Showing) Services::screen().setCoveredStrip({});
}

// The screen learns which strip the banner covers, so that the game lays nothing out under it.
void SimulatedAdNetwork::coverStrip() {
    ScreenStrip strip;
    if (banner_ == BannerState::Showing) strip = {bannerPosition_ == kAdPositionTop, float(bannerSize_.height)};
    Services::screen().setCoveredStrip(strip);
}

void SimulatedAdNetwork::loadInterstitial() {
    record("loadInterstitial");
    if (!initialised_) {
        raise(AdEvent::InterstitialLoadFailed, AdError{kNotInitialised, "Not initialised"});
        return;
    }
    if (interstitial_ != AdState::None) return;
    interstitial_ = AdState::Loading;
    interstitialLeft_ = settings_.loadLatency;
}

void SimulatedAdNetwork::showInterstitial() {
    record("showInterstitial");
    if (interstitial_ != AdState::Loaded || showing() != Showing::None) {
        raise(AdEvent::InterstitialShowFailed, AdError{kNothingToShow, "No ads to show"});
        return;
    }
    if (showFails()) {
        interstitial_ = AdState::None;
        raise(AdEvent::InterstitialShowFailed, AdError{kShowFailed, "Show failed"});
        return;
    }
    interstitial_ = AdState::Showing;
    raise(AdEvent::InterstitialOpened);
    raise(AdEvent::InterstitialShowSucceeded);
}

void SimulatedAdNetwork::loadRewardedVideo() {
    record("loadRewardedVideo");
    startLoadingRewarded();
}

void SimulatedAdNetwork::startLoadingRewarded() {
    if (!initialised_) return;  // availability stays false, as with any failed load
    if (rewarded_ != AdState::None) return;
    rewarded_ = AdState::Loading;
    rewardedLeft_ = settings_.loadLatency;
}

void SimulatedAdNetwork::showRewardedVideo() {
    record("showRewardedVideo");
    if (rewarded_ != AdState::Loaded || showing() != Showing::None) {
        raise(AdEvent::RewardedVideoShowFailed, AdError{kNothingToShow, "No ads to show"});
        return;
    }
    rewarded_ = AdState::None;
    raiseAvailability(false);
    if (showFails()) {
        raise(AdEvent::RewardedVideoShowFailed, AdError{kShowFailed, "Show failed"});
        startLoadingRewarded();
        return;
    }
    rewarded_ = AdState::Showing;
    videoLeft_ = settings_.videoLength;
    raise(AdEvent::RewardedVideoOpened);
    raise(AdEvent::RewardedVideoStarted);
}

// ------------------------------------------------------------------------------------ the viewer

void SimulatedAdNetwork::endVideo(bool watched) {
    if (watched) {
        raise(AdEvent::RewardedVideoRewarded,
              AdPlacement{settings_.rewardName, settings_.rewardAmount, settings_.placementName});
        raise(AdEvent::RewardedVideoEnded);
    }
    raise(AdEvent::RewardedVideoClosed);
    rewarded_ = AdState::None;
    videoLeft_ = 0;
    startLoadingRewarded();
}

bool SimulatedAdNetwork::finish() {
    switch (showing()) {
        case Showing::Interstitial:
            interstitial_ = AdState::None;
            raise(AdEvent::InterstitialClosed);
            return true;
        case Showing::Rewarded: endVideo(true); return true;
        case Showing::None: return false;
    }
    return false;
}

bool SimulatedAdNetwork::leave() {
    switch (showing()) {
        case Showing::Interstitial:
            interstitial_ = AdState::None;
            raise(AdEvent::InterstitialClosed);
            return true;
        case Showing::Rewarded: endVideo(false); return true;
        case Showing::None: return false;
    }
    return false;
}

// ------------------------------------------------------------------------------------ time

void SimulatedAdNetwork::advance(double realDelta) {
    constexpr double kEpsilon = 1e-9;
    if (interstitial_ == AdState::Loading) {
        interstitialLeft_ -= realDelta;
        if (interstitialLeft_ <= kEpsilon) {
            if (fills()) {
                interstitial_ = AdState::Loaded;
                raise(AdEvent::InterstitialReady);
            } else {
                interstitial_ = AdState::None;
                raise(AdEvent::InterstitialLoadFailed, AdError{kNoFill, "No fill"});
            }
        }
    }
    if (rewarded_ == AdState::Loading) {
        rewardedLeft_ -= realDelta;
        if (rewardedLeft_ <= kEpsilon) {
            if (fills()) {
                rewarded_ = AdState::Loaded;
                raiseAvailability(true);
            } else {
                rewarded_ = AdState::None;
            }
        }
    }
    if (rewarded_ == AdState::Showing) {
        videoLeft_ -= realDelta;
        if (videoLeft_ <= kEpsilon) endVideo(true);
    }
    if (banner_ == BannerState::Loading) {
        bannerLeft_ -= realDelta;
        if (bannerLeft_ <= kEpsilon) {
            if (fills()) {
                banner_ = BannerState::Hidden;
                raise(AdEvent::BannerLoaded);
            } else {
                banner_ = BannerState::None;
                raise(AdEvent::BannerLoadFailed, AdError{kNoFill, "No fill"});
            }
        }
    }
}

// ------------------------------------------------------------------------------------ state

SimulatedAdNetwork::Showing SimulatedAdNetwork::showing() const {
    if (interstitial_ == AdState::Showing) return Showing::Interstitial;
    if (rewarded_ == AdState::Showing) return Showing::Rewarded;
    return Showing::None;
}

std::string SimulatedAdNetwork::bannerPixels() const {
    int width = bannerSize_.width;
    if (bannerSize_.kind == AdBannerSize::Kind::Adaptive) width = Services::screen().width();
    return std::to_string(width) + "x" + std::to_string(bannerSize_.height);
}

std::vector<std::string> SimulatedAdNetwork::describe() const {
    std::vector<std::string> lines;
    lines.push_back(std::string("initialised: ") + (initialised_ ? "yes, app key \"" + appKey_ + "\"" : "no"));
    lines.push_back("showing: " + std::string(toString(showing())));
    lines.push_back("interstitial: " + std::string(toString(interstitial_)));
    std::string rewarded = "rewarded video: " + std::string(toString(rewarded_));
    if (rewarded_ == AdState::Showing) rewarded += ", " + number(videoLeft_) + " s left";
    lines.push_back(rewarded);
    std::string banner = "banner: " + std::string(toString(banner_));
    if (banner_ != BannerState::None)
        banner += ", " + bannerPixels() + " (" + toString(bannerSize_) + ") " +
                  (bannerPosition_ == kAdPositionTop ? "top" : "bottom");
    lines.push_back(banner);
    lines.push_back("settings: fill " + number(settings_.fillRate) + ", latency " + number(settings_.loadLatency) +
                    " s, video " + number(settings_.videoLength) + " s, show failures " +
                    number(settings_.showFailureRate) + ", fail-show " + (settings_.failShow ? "on" : "off"));
    return lines;
}

}  // namespace bg
