#pragma once
// AdsManager_ZL: the one door through which gameplay and menus ask for ads, and the holder of the
// ad settings authored in the scene. It turns each request into calls on the ad network bootstrap,
// guarded by the bootstrap's banner-loaded flag and an interstitial's readiness.
//
// Published in `instance` on creation (the last one created wins); from then on the screen never
// sleeps and the facade's object survives scene loads.
#include <string>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"

namespace bg {

enum class BannerType { Banner = 1, Smart_Banner = 2, Large_Banner = 3, ADAPTIVE = 4, Custom = 5 };
enum class ShowBannerEnum { hideBanner = 0, showBanner = 1 };
enum class BannerPosition { TOP = 1, BOTTOM = 2 };

class AdsManager_ZL : public Component {
public:
    // Editor-set.
    bool IsForFamily = false;
    std::string networkAppID;
    std::string mediationID;
    BannerPosition adsPosition = BannerPosition::BOTTOM;
    BannerType bannerType = BannerType::Banner;
    ShowBannerEnum showBanner = ShowBannerEnum::showBanner;
    bool wantToSkipFirstAd = false;

    static inline Weak<AdsManager_ZL> instance;

    void ShowMyBanner();
    void ShowBanner();
    void HideBanner();
    void DestoryBanner();
    void CallInterstitialAd();
    void ShowRewardedInterstitial();

    void onCreate() override;

    static void describe(TypeBuilder<AdsManager_ZL>& t);
};

}  // namespace bg
