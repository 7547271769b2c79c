#include "ads/AdsTypes.h"

#include "ads/AdSdk.h"
#include "ads/AdsInitilizer.h"
#include "ads/AdsManager_ZL.h"
#include "ads/CheckInternetConnectivity.h"
#include "ads/InitializeAdNetwork.h"
#include "ads/InternetChecker.h"
#include "ads/TestAdCalls.h"
#include "core/content/Reflect.h"

namespace bg {

namespace {
// Hands the SDK's events to the game before each frame's updates and holds the game under an ad.
constexpr MakeSystem kAdsSystems[] = {makeSystem<AdEventPump>};
}  // namespace

RunModule adsModule() {
    return {"ads", registerAdsTypes,
            [](Run& run) {
                run.atEnd([sdk = AdSdk::installedSdk(), banner = InitializeAdNetwork::BannerIsLoaded] {
                    AdSdk::install(sdk);
                    InitializeAdNetwork::BannerIsLoaded = banner;
                });
                AdSdk::install(nullptr);
                InitializeAdNetwork::BannerIsLoaded = false;
            },
            nullptr, kAdsSystems};
}

void registerAdsTypes() {
    registerType<AdsManager_ZL>("AdsManager_ZL");
    registerType<AdsInitilizer>("AdsInitilizer");
    registerType<InitializeAdNetwork>("InitializeAdNetwork");
    registerType<CheckInternetConnectivity>("CheckInternetConnectivity");
    registerType<InternetChecker>("InternetChecker");
    registerType<TestAdCalls>("TestAdCalls");
}

}  // namespace bg
