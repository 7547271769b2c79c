#include "ads/AdsManager_ZL.h"

#include <exception>
#include <string>
#include <utility>

#include "ads/InitializeAdNetwork.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "core/base/Fault.h"
#include "core/base/Log.h"

namespace bg {
namespace {

InitializeAdNetwork* bootstrap(const char* operation) {
    InitializeAdNetwork* b = InitializeAdNetwork::instance.get();
    if (!b) Log::error(std::string("AdsManager_ZL.") + operation + ": there is no InitializeAdNetwork; nothing done");
    return b;
}

}  // namespace

void AdsManager_ZL::ShowMyBanner() { ShowBanner(); }

void AdsManager_ZL::ShowBanner() {
    InitializeAdNetwork* b = bootstrap("ShowBanner");
    if (!b) return;
    InitializeAdNetwork::BannerWanted = showBanner == ShowBannerEnum::showBanner;
    if (!InitializeAdNetwork::BannerIsLoaded) b->RequestBanner();
    else if (showBanner == ShowBannerEnum::showBanner) b->ShowBanner();
    else b->HideBanner();
}

void AdsManager_ZL::HideBanner() {
    InitializeAdNetwork::BannerWanted = false;
    if (!InitializeAdNetwork::BannerIsLoaded) return;
    InitializeAdNetwork* b = bootstrap("HideBanner");
    if (!b) return;
    if (showBanner == ShowBannerEnum::showBanner) b->HideBanner();
    else b->DestroyBanner();
}

void AdsManager_ZL::DestoryBanner() {
    InitializeAdNetwork::BannerWanted = false;
    if (!InitializeAdNetwork::BannerIsLoaded) return;
    if (InitializeAdNetwork* b = bootstrap("DestoryBanner")) b->DestroyBanner();
}

void AdsManager_ZL::CallInterstitialAd() {
    InitializeAdNetwork* b = bootstrap("CallInterstitialAd");
    if (!b) return;
    if (b->HasNetworkInter()) b->ShowNetworkInter();
    else b->LoadNetworkInter();
}

void AdsManager_ZL::ShowRewardedInterstitial() {
    InitializeAdNetwork* b = bootstrap("ShowRewardedInterstitial");
    if (b && b->HasNetworkInter()) b->ShowNetworkInter();
}

void AdsManager_ZL::onCreate() {
    claimSingleInstance(instance, *this, {InstanceRule::LastWins, /*keepAcrossLoads=*/false});
    faultBoundaryWith([] { Log::error("AdsManager_ZL: " + currentFaultMessage()); },
                      [this] {
                          Services::screen().setSleepTimeout(ScreenService::kNeverSleep);
                          object().keepAcrossLoads();
                      });
}

void AdsManager_ZL::describe(TypeBuilder<AdsManager_ZL>& t) {
    t.field("IsForFamily", &AdsManager_ZL::IsForFamily);
    t.field("networkAppID", &AdsManager_ZL::networkAppID);
    t.field("mediationID", &AdsManager_ZL::mediationID);
    t.field("adsPosition", &AdsManager_ZL::adsPosition);
    t.field("bannerType", &AdsManager_ZL::bannerType);
    t.field("showBanner", &AdsManager_ZL::showBanner);
    t.field("wantToSkipFirstAd", &AdsManager_ZL::wantToSkipFirstAd);
    t.op("ShowMyBanner", &AdsManager_ZL::ShowMyBanner);
    t.op("ShowBanner", &AdsManager_ZL::ShowBanner);
    t.op("HideBanner", &AdsManager_ZL::HideBanner);
    t.op("DestoryBanner", &AdsManager_ZL::DestoryBanner);
    t.op("CallInterstitialAd", &AdsManager_ZL::CallInterstitialAd);
    t.op("ShowRewardedInterstitial", &AdsManager_ZL::ShowRewardedInterstitial);
}

}  // namespace bg
