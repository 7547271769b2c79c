#pragma once
// A scripted ad SDK for tests: records every call, answers the readiness queries as told, raises
// whatever event a test asks for, and fails calls on request.
//
//   ScriptedAdSdk sdk;
//   AdSdk::install(&sdk);                        // uninstalls itself when destroyed
//   sdk.setInterstitialReady(true);
//   sdk.raise(AdEvent::InterstitialClosed);      // delivered at the next frame's delivery point
//   sdk.failCall("loadInterstitial");            // that call throws std::runtime_error from now on
//   EXPECT_EQ(sdk.calls(), (std::vector<std::string>{"init(key)", "loadInterstitial"}));
//
// Calls are recorded as their name, with their arguments in parentheses where they take any:
// "validateIntegration", "init(KEY)", "customBannerSize(720,50)", "loadBanner(SIZE,POSITION)"
// (SIZE as toString(AdBannerSize)), "displayBanner", "isInterstitialReady", "showRewardedVideo".
// A call that throws is recorded too.
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdSdk.h"

namespace bg {

class ScriptedAdSdk final : public AdSdk {
public:
    // --- Script
    void setInterstitialReady(bool ready) { interstitialReady_ = ready; }
    void setRewardedAvailable(bool available) { rewardedAvailable_ = available; }
    void failCall(std::string name) { failing_.push_back(std::move(name)); }
    void stopFailing() { failing_.clear(); }
    static constexpr std::string_view failureMessage() { return "scripted ad SDK failure"; }

    // --- Record
    const std::vector<std::string>& calls() const { return calls_; }
    int count(std::string_view call) const;
    void clearCalls() { calls_.clear(); }
    bool initialised() const { return initialised_; }

    // --- AdSdk
    void validateIntegration() override;
    void init(std::string_view appKey) override;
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

private:
    void record(std::string call) const;

    bool interstitialReady_ = false;
    bool rewardedAvailable_ = false;
    bool initialised_ = false;
    std::vector<std::string> failing_;
    mutable std::vector<std::string> calls_;
};

}  // namespace bg
