#pragma once
// InitializeAdNetwork: the one component that talks to the ad SDK (AdSdk::agent()).
//
// Start-up (CallAds, once the network is reachable): validate the integration, initialise with the
// facade's `mediationID`, start the first-banner routine, load an interstitial, load a rewarded
// video if none is available. The first-banner routine waits 1 scaled second and then, in mode
// `showBanner` with no banner loaded yet, requests one; it never retries.
//
// Banner sizes by the facade's `bannerType`:
//   Banner        the SDK's standard banner
//   Smart_Banner  the SDK's adaptive size with its adaptive flag set (a full-width banner,
//                 which is what smart banners were)
//   Large_Banner  a custom 320 x 100 size (the usual large banner)
//   ADAPTIVE      the SDK's adaptive size with its adaptive flag set
//   Custom        720 x 50 when the screen's current width is at least 720 pixels, else 320 x 50
// and the banner is loaded at the facade's `adsPosition`; it is not displayed until the facade's
// next ShowBanner.
//
// The 21 event handlers are registered when the component is enabled, in the order of AdEvent,
// and taken back when it is disabled, so that the SDK never calls into a bootstrap that is gone.
// Every interstitial load goes through one path that logs the design event
// "Mediation_Interstitial_Requested" after the load call; the interstitial events log
// "Mediation_Interstitial_Loaded", "..._Opened" and "..._Closed" (then the next load) through
// CustomAnalytics. The rewarded event sends "VideoWatches" to WatchRewardedVideoAd's
// `callBackObject` when that object still exists.
//
// Every SDK call is guarded: a failure inside it is logged and the caller carries on (a query
// that fails answers false).
#include <functional>

#include "ads/AdSdk.h"
#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"

namespace bg {

class InitializeAdNetwork : public Component {
public:
    static inline Weak<InitializeAdNetwork> instance;
    static inline bool BannerIsLoaded = false;
    // The game asked to show a banner that had not loaded yet: it is shown as soon as one loads
    // (the menu asks before the network has finished starting; the banner comes later).
    static inline bool BannerWanted = false;

    void CallAds();
    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void LoadNetworkInter();
    bool HasNetworkInter();
    void ShowNetworkInter();
    void LoadRewarded();
    bool HasNetworkRewarded();
    void ShowNetworkRewarded();

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    static void describe(TypeBuilder<InitializeAdNetwork>& t);

private:
    Routine CallBanner();
    void registerHandlers();
    void interstitialLoadRequest();

    void RewardedVideoOnAdOpened(const AdEventRecord& e);
    void RewardedVideoOnAdClosed(const AdEventRecord& e);
    void RewardedVideoOnAdAvailable(const AdEventRecord& e);
    void RewardedVideoOnAdStarted(const AdEventRecord& e);
    void RewardedVideoOnAdEnded(const AdEventRecord& e);
    void RewardedVideoOnAdRewarded(const AdEventRecord& e);
    void RewardedVideoOnAdShowFailed(const AdEventRecord& e);
    void RewardedVideoOnAdClicked(const AdEventRecord& e);
    void InterstitialOnAdReady(const AdEventRecord& e);
    void InterstitialOnAdLoadFailed(const AdEventRecord& e);
    void InterstitialOnAdShowSucceeded(const AdEventRecord& e);
    void InterstitialOnAdShowFailed(const AdEventRecord& e);
    void InterstitialOnAdClicked(const AdEventRecord& e);
    void InterstitialOnAdOpened(const AdEventRecord& e);
    void InterstitialOnAdClosed(const AdEventRecord& e);
    void BannerOnAdLoaded(const AdEventRecord& e);
    void BannerOnAdLoadFailed(const AdEventRecord& e);
    void BannerOnAdClicked(const AdEventRecord& e);
    void BannerOnAdScreenPresented(const AdEventRecord& e);
    void BannerOnAdScreenDismissed(const AdEventRecord& e);
    void BannerOnAdLeftApplication(const AdEventRecord& e);
};

}  // namespace bg
