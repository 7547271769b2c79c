#include "gameplay/GameplaySupport.h"

#include "ads/AdsManager_ZL.h"
#include "analytics/AnalyticsGameFunctions.h"
#include "core/base/Log.h"

namespace bg::gameplay {

void requestInterstitial(std::string_view caller) {
    AdsManager_ZL* ads = AdsManager_ZL::instance.get();
    if (!ads) {
        Log::warning(std::string(caller) + ": no AdsManager_ZL in the run; interstitial not requested");
        return;
    }
    faultBoundary(std::string(caller) + " -> AdsManager_ZL.CallInterstitialAd", [&] { ads->CallInterstitialAd(); });
}

namespace {
template <class F>
void withAnalytics(std::string_view caller, const char* operation, F call) {
    AnalyticsGameFunctions* analytics = AnalyticsGameFunctions::instance.get();
    if (!analytics) {
        Log::warning(std::string(caller) + ": no AnalyticsGameFunctions in the run; " + operation + " not logged");
        return;
    }
    faultBoundary(std::string(caller) + " -> AnalyticsGameFunctions." + operation, [&] { call(*analytics); });
}
}  // namespace

void logLevelWon(std::string_view caller) {
    withAnalytics(caller, "lvl_win", [](AnalyticsGameFunctions& a) { a.lvl_win(); });
}

void logLevelFailed(std::string_view caller) {
    withAnalytics(caller, "lvl_fail", [](AnalyticsGameFunctions& a) { a.lvl_fail(); });
}

}  // namespace bg::gameplay
