#pragma once
// The ad SDK the game uses by default: a local simulated ad network. Nothing leaves the machine.
//
// It keeps one interstitial, one rewarded video and one banner, and raises the events a real
// network raises, on the engine's delivery point (AdEventPump):
//
//   load (interstitial, rewarded, banner)  after `loadLatency` real seconds it fills with
//                                          probability `fillRate`: InterstitialReady /
//                                          availability true / BannerLoaded; otherwise
//                                          InterstitialLoadFailed / nothing / BannerLoadFailed
//                                          (code 509, "No fill"). A load while one is loading or
//                                          loaded does nothing. Loads before init fail (code 508).
//   showInterstitial                       InterstitialOpened, InterstitialShowSucceeded; it stays
//                                          up until the viewer closes it (finish or leave):
//                                          InterstitialClosed.
//   showRewardedVideo                      availability false, RewardedVideoOpened,
//                                          RewardedVideoStarted; after `videoLength` real seconds
//                                          (or at once on finish): RewardedVideoRewarded,
//                                          RewardedVideoEnded, RewardedVideoClosed. Left early:
//                                          RewardedVideoClosed only. After it closes the network
//                                          loads the next one itself, as mediation networks do.
//   a show with nothing loaded             InterstitialShowFailed / RewardedVideoShowFailed
//                                          (code 520, "No ads to show")
//   a show that fails                      with probability `showFailureRate`, or always while
//                                          failShow is on: the show-failed event (code 521,
//                                          "Show failed"); the ad is used up.
//   banner                                 a loaded banner is hidden until displayBanner; hide and
//                                          destroy act on it. The adaptive size is the screen's
//                                          width by 50 pixels.
//
// Every call the game makes is recorded, in order, in the form the scripted SDK uses ("init(KEY)",
// "loadBanner(SIZE,POSITION)", "isInterstitialReady", ...), for the runner's `print ad calls`; the
// first kMaxRecordedCalls are kept and the rest only counted.
//
// Chance is drawn from a generator of its own, seeded from the game's seed (core/base/Random.h),
// so a run with a given seed is reproduced exactly and the game's own stream is untouched.
// Time is the real time handed to advance(). Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "ads/AdSdk.h"
#include "core/base/Random.h"

namespace bg {

class SimulatedAdNetwork final : public AdSdk {
public:
    enum class AdState : std::uint8_t { None, Loading, Loaded, Showing };
    enum class BannerState : std::uint8_t { None, Loading, Hidden, Showing };
    enum class Showing : std::uint8_t { None, Interstitial, Rewarded };

    struct Settings {
        double fillRate = 1.0;         // 0..1
        double loadLatency = 1.0;      // real seconds, >= 0
        double videoLength = 15.0;     // real seconds, > 0
        double showFailureRate = 0.0;  // 0..1
        bool failShow = false;         // every show fails
        std::string rewardName = "Reward";
        int rewardAmount = 1;
        std::string placementName = "DefaultRewardedVideo";
    };

    // Seeds its generator from Random::currentSeed().
    SimulatedAdNetwork();
    explicit SimulatedAdNetwork(std::uint64_t seed);
    ~SimulatedAdNetwork() override;

    // ---- settings (out-of-range values are refused with a logged error; false then)
    const Settings& settings() const { return settings_; }
    bool setFillRate(double p);
    bool setLoadLatency(double seconds);
    bool setVideoLength(double seconds);
    bool setShowFailureRate(double p);
    void setFailShow(bool on) { settings_.failShow = on; }
    void setReward(std::string name, int amount);

    // ---- the viewer
    // Watches the ad on screen to its end; false if none is showing.
    bool finish();
    // Closes the ad on screen early (a rewarded video pays nothing); false if none is showing.
    bool leave();

    // ---- what can be seen
    bool initialised() const { return initialised_; }
    const std::string& appKey() const { return appKey_; }
    Showing showing() const;
    AdState interstitial() const { return interstitial_; }
    AdState rewarded() const { return rewarded_; }
    BannerState banner() const { return banner_; }
    const AdBannerSize& bannerSize() const { return bannerSize_; }
    int bannerPosition() const { return bannerPosition_; }
    // The banner's size in pixels ("320x50"); the adaptive size follows the screen's width.
    std::string bannerPixels() const;
    double videoTimeLeft() const { return videoLeft_; }
    // Lines for the runner's `print ads`.
    std::vector<std::string> describe() const;
    // The game's calls so far, oldest first, and how many more were made past the record's end.
    const std::vector<std::string>& calls() const { return calls_; }
    std::size_t callsNotRecorded() const { return callsDropped_; }
    static constexpr std::size_t kMaxRecordedCalls = 10'000;

    // ---- AdSdk
    void validateIntegration() override;
    void init(std::string_view appKey) override;
    AdBannerSize standardBannerSize() const override;
    AdBannerSize adaptiveBannerSize() const override;
    AdBannerSize customBannerSize(int width, int height) const override;
    void loadBanner(const AdBannerSize& size, int position) override;
    void displayBanner() override;
    void hideBanner() override;
    void destroyBanner() override;
    bool isInterstitialReady() override;
    void loadInterstitial() override;
    void showInterstitial() override;
    bool isRewardedVideoAvailable() override;
    void loadRewardedVideo() override;
    void showRewardedVideo() override;
    void advance(double realDelta) override;
    bool coversScreen() const override { return showing() != Showing::None; }

    static constexpr int kNotInitialised = 508;
    static constexpr int kNoFill = 509;
    static constexpr int kNothingToShow = 520;
    static constexpr int kShowFailed = 521;
    static constexpr int kBadPosition = 522;

private:
    void coverStrip();
    bool fills();
    bool showFails();
    void endVideo(bool watched);
    void record(std::string call) const;
    void startLoadingRewarded();

    Settings settings_;
    RandomGenerator random_;
    bool initialised_ = false;
    std::string appKey_;

    AdState interstitial_ = AdState::None;
    double interstitialLeft_ = 0;  // seconds until a load completes
    AdState rewarded_ = AdState::None;
    double rewardedLeft_ = 0;      // load, or while showing the video
    double videoLeft_ = 0;
    BannerState banner_ = BannerState::None;
    double bannerLeft_ = 0;
    AdBannerSize bannerSize_;
    int bannerPosition_ = kAdPositionBottom;
    mutable std::vector<std::string> calls_;  // recorded by const calls too (the banner sizes)
    mutable std::size_t callsDropped_ = 0;
};

std::string_view toString(SimulatedAdNetwork::AdState state);
std::string_view toString(SimulatedAdNetwork::BannerState state);
std::string_view toString(SimulatedAdNetwork::Showing showing);

}  // namespace bg
