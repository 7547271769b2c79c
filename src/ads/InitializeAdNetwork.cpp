#include "ads/InitializeAdNetwork.h"

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "ads/AdsManager_ZL.h"
#include "analytics/CustomAnalytics.h"
#include "analytics/EventNames.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "core/base/Fault.h"
#include "core/base/Log.h"
#include "rewards/WatchRewardedVideoAd.h"

namespace bg {
namespace {

void append(std::string& line, std::string_view part) { line += part; }
void append(std::string& line, const char* part) { line += part; }
void append(std::string& line, int value) { line += std::to_string(value); }
void append(std::string& line, bool value) { line += value ? "true" : "false"; }

// Event log lines are built only when the log is on, so handling an event costs no allocation
// in a run with the log switched off.
template <class... Parts>
void adLog(const Parts&... parts) {
    if (!Log::enabled()) return;
    std::string line = "Ads: ";
    (append(line, parts), ...);
    Log::info(line);
}

// A call into the SDK: a failure inside it is logged and the caller carries on.
template <class F>
bool sdkCall(std::string_view what, F&& call) {
    return faultBoundaryWith(
        [&] { Log::error("Ads: the ad SDK's " + std::string(what) + " failed: " + currentFaultMessage()); },
        std::forward<F>(call));
}

AdsManager_ZL* settings(std::string_view operation) {
    AdsManager_ZL* facade = AdsManager_ZL::instance.get();
    if (!facade) Log::error("Ads: " + std::string(operation) + " needs the ad settings of an AdsManager_ZL, and there is none");
    return facade;
}

}  // namespace

void InitializeAdNetwork::onCreate() {
    claimSingleInstance(instance, *this, {InstanceRule::LastWins, /*keepAcrossLoads=*/false});
    BannerIsLoaded = false;
    BannerWanted = false;
}

void InitializeAdNetwork::onEnable() { registerHandlers(); }

void InitializeAdNetwork::onDisable() { AdSdk::agent().removeHandlers(this); }

// ------------------------------------------------------------------------------------ start-up

void InitializeAdNetwork::CallAds() {
    AdsManager_ZL* facade = settings("CallAds");
    if (!facade) return;
    AdSdk& sdk = AdSdk::agent();
    sdkCall("integration check", [&] { sdk.validateIntegration(); });
    const std::string appKey = facade->mediationID;
    sdkCall("init", [&] { sdk.init(appKey); });
    startRoutine(CallBanner(), "CallBanner");
    LoadNetworkInter();
    LoadRewarded();
}

Routine InitializeAdNetwork::CallBanner() {
    co_await wait::seconds(1.0);
    AdsManager_ZL* facade = settings("CallBanner");
    if (facade && facade->showBanner == ShowBannerEnum::showBanner && !BannerIsLoaded) RequestBanner();
}

// ------------------------------------------------------------------------------------ banners

void InitializeAdNetwork::RequestBanner() {
    AdsManager_ZL* facade = settings("RequestBanner");
    if (!facade) return;
    AdSdk& sdk = AdSdk::agent();
    AdBannerSize size;
    bool made = true;
    switch (facade->bannerType) {
        case BannerType::Banner: made = sdkCall("standard banner size", [&] { size = sdk.standardBannerSize(); }); break;
        case BannerType::Smart_Banner:
        case BannerType::ADAPTIVE:
            made = sdkCall("adaptive banner size", [&] { size = sdk.adaptiveBannerSize(); });
            size.adaptive = true;
            break;
        case BannerType::Large_Banner:
            made = sdkCall("custom banner size", [&] { size = sdk.customBannerSize(320, 100); });
            break;
        case BannerType::Custom: {
            const int width = Services::screen().currentResolution().width >= 720 ? 720 : 320;
            made = sdkCall("custom banner size", [&] { size = sdk.customBannerSize(width, 50); });
            break;
        }
        default:
            Log::error("Ads: banner type " + std::to_string(static_cast<int>(facade->bannerType)) +
                       " has no size; no banner requested");
            return;
    }
    if (!made) return;
    const int position = static_cast<int>(facade->adsPosition);
    sdkCall("loadBanner", [&] { sdk.loadBanner(size, position); });
}

void InitializeAdNetwork::ShowBanner() {
    sdkCall("displayBanner", [] { AdSdk::agent().displayBanner(); });
}

void InitializeAdNetwork::HideBanner() {
    sdkCall("hideBanner", [] { AdSdk::agent().hideBanner(); });
}

void InitializeAdNetwork::DestroyBanner() {
    sdkCall("destroyBanner", [] { AdSdk::agent().destroyBanner(); });
}

// ------------------------------------------------------------------------------------ interstitials

// The one path by which the game asks for an interstitial. The design event says that a request
// went out, so it is logged only when the load call returned.
void InitializeAdNetwork::interstitialLoadRequest() {
    if (sdkCall("loadInterstitial", [] { AdSdk::agent().loadInterstitial(); }))
        CustomAnalytics::logDesignEvent(event_names::kInterstitialRequested);
}

void InitializeAdNetwork::LoadNetworkInter() { interstitialLoadRequest(); }

bool InitializeAdNetwork::HasNetworkInter() {
    bool ready = false;
    sdkCall("isInterstitialReady", [&] { ready = AdSdk::agent().isInterstitialReady(); });
    return ready;
}

void InitializeAdNetwork::ShowNetworkInter() {
    if (!HasNetworkInter()) {
        adLog("ShowNetworkInter: isInterstitialReady answered false; nothing shown");
        return;
    }
    sdkCall("showInterstitial", [] { AdSdk::agent().showInterstitial(); });
}

// ------------------------------------------------------------------------------------ rewarded videos

void InitializeAdNetwork::LoadRewarded() {
    if (!HasNetworkRewarded()) sdkCall("loadRewardedVideo", [] { AdSdk::agent().loadRewardedVideo(); });
}

bool InitializeAdNetwork::HasNetworkRewarded() {
    bool available = false;
    sdkCall("isRewardedVideoAvailable", [&] { available = AdSdk::agent().isRewardedVideoAvailable(); });
    return available;
}

void InitializeAdNetwork::ShowNetworkRewarded() {
    if (!HasNetworkRewarded()) {
        adLog("ShowNetworkRewarded: isRewardedVideoAvailable answered false; nothing shown");
        return;
    }
    sdkCall("showRewardedVideo", [] { AdSdk::agent().showRewardedVideo(); });
}

// ------------------------------------------------------------------------------------ events

void InitializeAdNetwork::registerHandlers() {
    using Handler = void (InitializeAdNetwork::*)(const AdEventRecord&);
    // In the order of AdEvent, which is the order of registration.
    static constexpr Handler kHandlers[kAdEventCount] = {
        &InitializeAdNetwork::RewardedVideoOnAdOpened,      &InitializeAdNetwork::RewardedVideoOnAdClosed,
        &InitializeAdNetwork::RewardedVideoOnAdAvailable,   &InitializeAdNetwork::RewardedVideoOnAdStarted,
        &InitializeAdNetwork::RewardedVideoOnAdEnded,       &InitializeAdNetwork::RewardedVideoOnAdRewarded,
        &InitializeAdNetwork::RewardedVideoOnAdShowFailed,  &InitializeAdNetwork::RewardedVideoOnAdClicked,
        &InitializeAdNetwork::InterstitialOnAdReady,        &InitializeAdNetwork::InterstitialOnAdLoadFailed,
        &InitializeAdNetwork::InterstitialOnAdShowSucceeded, &InitializeAdNetwork::InterstitialOnAdShowFailed,
        &InitializeAdNetwork::InterstitialOnAdClicked,      &InitializeAdNetwork::InterstitialOnAdOpened,
        &InitializeAdNetwork::InterstitialOnAdClosed,       &InitializeAdNetwork::BannerOnAdLoaded,
        &InitializeAdNetwork::BannerOnAdLoadFailed,         &InitializeAdNetwork::BannerOnAdClicked,
        &InitializeAdNetwork::BannerOnAdScreenPresented,    &InitializeAdNetwork::BannerOnAdScreenDismissed,
        &InitializeAdNetwork::BannerOnAdLeftApplication,
    };
    AdSdk& sdk = AdSdk::agent();
    for (std::size_t i = 0; i < kAdEventCount; ++i) {
        const Handler h = kHandlers[i];
        sdk.setHandler(static_cast<AdEvent>(i), [this, h](const AdEventRecord& e) { (this->*h)(e); }, this);
    }
}

void InitializeAdNetwork::RewardedVideoOnAdOpened(const AdEventRecord&) { adLog("rewarded video opened"); }
void InitializeAdNetwork::RewardedVideoOnAdClosed(const AdEventRecord&) { adLog("rewarded video closed"); }

void InitializeAdNetwork::RewardedVideoOnAdAvailable(const AdEventRecord& e) {
    adLog("rewarded video availability changed: ", e.available);
}

void InitializeAdNetwork::RewardedVideoOnAdStarted(const AdEventRecord&) { adLog("rewarded video started"); }
void InitializeAdNetwork::RewardedVideoOnAdEnded(const AdEventRecord&) { adLog("rewarded video ended"); }

void InitializeAdNetwork::RewardedVideoOnAdRewarded(const AdEventRecord& e) {
    adLog("rewarded video rewarded: amount ", e.placement.rewardAmount, ", reward \"", e.placement.rewardName, "\"");
    if (SceneObject* requester = WatchRewardedVideoAd::callBackObject.get();
        requester && !requester->destroyRequested())
        requester->sendMessage("VideoWatches");
}

void InitializeAdNetwork::RewardedVideoOnAdShowFailed(const AdEventRecord& e) {
    adLog("rewarded video show failed: code ", e.error.code, ", \"", e.error.description, "\"");
}

void InitializeAdNetwork::RewardedVideoOnAdClicked(const AdEventRecord& e) {
    adLog("rewarded video clicked: reward \"", e.placement.rewardName, "\"");
}

void InitializeAdNetwork::InterstitialOnAdReady(const AdEventRecord&) {
    CustomAnalytics::logDesignEvent(event_names::kInterstitialLoaded);
    adLog("interstitial ready");
}

void InitializeAdNetwork::InterstitialOnAdLoadFailed(const AdEventRecord& e) {
    adLog("interstitial load failed: code ", e.error.code, ", \"", e.error.description, "\"");
}

void InitializeAdNetwork::InterstitialOnAdShowSucceeded(const AdEventRecord&) { adLog("interstitial show succeeded"); }

void InitializeAdNetwork::InterstitialOnAdShowFailed(const AdEventRecord& e) {
    adLog("interstitial show failed: code ", e.error.code, ", \"", e.error.description, "\"");
}

void InitializeAdNetwork::InterstitialOnAdClicked(const AdEventRecord&) { adLog("interstitial clicked"); }

void InitializeAdNetwork::InterstitialOnAdOpened(const AdEventRecord&) {
    CustomAnalytics::logDesignEvent(event_names::kInterstitialOpened);
    adLog("interstitial opened");
}

void InitializeAdNetwork::InterstitialOnAdClosed(const AdEventRecord&) {
    CustomAnalytics::logDesignEvent(event_names::kInterstitialClosed);
    interstitialLoadRequest();
    adLog("interstitial closed");
}

void InitializeAdNetwork::BannerOnAdLoaded(const AdEventRecord&) {
    BannerIsLoaded = true;
    if (BannerWanted) ShowBanner();
}
void InitializeAdNetwork::BannerOnAdLoadFailed(const AdEventRecord&) {}
void InitializeAdNetwork::BannerOnAdClicked(const AdEventRecord&) {}
void InitializeAdNetwork::BannerOnAdScreenPresented(const AdEventRecord&) {}
void InitializeAdNetwork::BannerOnAdScreenDismissed(const AdEventRecord&) {}
void InitializeAdNetwork::BannerOnAdLeftApplication(const AdEventRecord&) {}

void InitializeAdNetwork::describe(TypeBuilder<InitializeAdNetwork>& t) {
    t.op("CallAds", &InitializeAdNetwork::CallAds);
    t.op("RequestBanner", &InitializeAdNetwork::RequestBanner);
    t.op("ShowBanner", &InitializeAdNetwork::ShowBanner);
    t.op("HideBanner", &InitializeAdNetwork::HideBanner);
    t.op("DestroyBanner", &InitializeAdNetwork::DestroyBanner);
    t.op("LoadNetworkInter", &InitializeAdNetwork::LoadNetworkInter);
    t.op("HasNetworkInter", &InitializeAdNetwork::HasNetworkInter);
    t.op("ShowNetworkInter", &InitializeAdNetwork::ShowNetworkInter);
    t.op("LoadRewarded", &InitializeAdNetwork::LoadRewarded);
    t.op("HasNetworkRewarded", &InitializeAdNetwork::HasNetworkRewarded);
    t.op("ShowNetworkRewarded", &InitializeAdNetwork::ShowNetworkRewarded);
}

}  // namespace bg
