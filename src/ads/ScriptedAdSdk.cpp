#include "ads/ScriptedAdSdk.h"

#include <algorithm>
#include <stdexcept>

namespace bg {

int ScriptedAdSdk::count(std::string_view call) const {
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), call));
}

// Records the call, then throws if the test asked for that call (its name before any
// parenthesis) to fail.
void ScriptedAdSdk::record(std::string call) const {
    const std::string name = call.substr(0, call.find('('));
    calls_.push_back(std::move(call));
    if (std::find(failing_.begin(), failing_.end(), name) != failing_.end())
        throw std::runtime_error(std::string(failureMessage()));
}

void ScriptedAdSdk::validateIntegration() { record("validateIntegration"); }

void ScriptedAdSdk::init(std::string_view appKey) {
    record("init(" + std::string(appKey) + ")");
    initialised_ = true;
}

AdBannerSize ScriptedAdSdk::customBannerSize(int width, int height) const {
    record("customBannerSize(" + std::to_string(width) + "," + std::to_string(height) + ")");
    return AdSdk::customBannerSize(width, height);
}

void ScriptedAdSdk::loadBanner(const AdBannerSize& size, int position) {
    record("loadBanner(" + toString(size) + "," + std::to_string(position) + ")");
}

void ScriptedAdSdk::displayBanner() { record("displayBanner"); }
void ScriptedAdSdk::hideBanner() { record("hideBanner"); }
void ScriptedAdSdk::destroyBanner() { record("destroyBanner"); }

bool ScriptedAdSdk::isInterstitialReady() {
    record("isInterstitialReady");
    return interstitialReady_;
}

void ScriptedAdSdk::loadInterstitial() { record("loadInterstitial"); }
void ScriptedAdSdk::showInterstitial() { record("showInterstitial"); }

bool ScriptedAdSdk::isRewardedVideoAvailable() {
    record("isRewardedVideoAvailable");
    return rewardedAvailable_;
}

void ScriptedAdSdk::loadRewardedVideo() { record("loadRewardedVideo"); }
void ScriptedAdSdk::showRewardedVideo() { record("showRewardedVideo"); }

}  // namespace bg
