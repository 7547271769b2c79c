#include "ads/AdsManager_ZL.h"

#include "core/Services.h"
#include "core/SingleInstance.h"
#include "core/base/Log.h"

namespace bg {

// Until the ad network bootstrap is wired in, requests are only logged, so that callers can be
// built and tested against the facade.
namespace {
void pending(const char* operation) { Log::info(std::string("AdsManager_ZL: ") + operation); }
}  // namespace

void AdsManager_ZL::ShowMyBanner() { ShowBanner(); }
void AdsManager_ZL::ShowBanner() { pending("ShowBanner"); }
void AdsManager_ZL::HideBanner() { pending("HideBanner"); }
void AdsManager_ZL::DestoryBanner() { pending("DestoryBanner"); }
void AdsManager_ZL::CallInterstitialAd() { pending("CallInterstitialAd"); }
void AdsManager_ZL::ShowRewardedInterstitial() { pending("ShowRewardedInterstitial"); }

void AdsManager_ZL::onCreate() {
    claimSingleInstance(instance, *this, {InstanceRule::LastWins, /*keepAcrossLoads=*/false});
    Services::screen().setSleepTimeout(ScreenService::kNeverSleep);
    object().keepAcrossLoads();
}

void AdsManager_ZL::describe(TypeBuilder<AdsManager_ZL>& t) {
    t.field("IsForFamily", &AdsManager_ZL::IsForFamily);
    t.field("networkAppID", &AdsManager_ZL::networkAppID);
    t.field("mediationID", &AdsManager_ZL::mediationID);
    t.field("wantToSkipFirstAd", &AdsManager_ZL::wantToSkipFirstAd);
    t.op("ShowMyBanner", &AdsManager_ZL::ShowMyBanner);
    t.op("ShowBanner", &AdsManager_ZL::ShowBanner);
    t.op("HideBanner", &AdsManager_ZL::HideBanner);
    t.op("DestoryBanner", &AdsManager_ZL::DestoryBanner);
    t.op("CallInterstitialAd", &AdsManager_ZL::CallInterstitialAd);
    t.op("ShowRewardedInterstitial", &AdsManager_ZL::ShowRewardedInterstitial);
}

}  // namespace bg
