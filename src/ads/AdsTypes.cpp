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

RunModule adsModule() {
    return {"ads", registerAdsTypes, [](Run& run) {
                AdSdk::install(nullptr);
                InitializeAdNetwork::BannerIsLoaded = false;
                run.world().system<AdEventPump>();
                run.atEnd([] {
                    AdSdk::install(nullptr);
                    InitializeAdNetwork::BannerIsLoaded = false;
                });
            }};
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
