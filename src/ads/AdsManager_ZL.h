#pragma once
// AdsManager_ZL: the one door through which gameplay and menus ask for ads, and the holder of the
// ad settings authored in the scene. It turns each request into calls on the ad network bootstrap
// (InitializeAdNetwork), guarded by the bootstrap's banner-loaded flag and an interstitial's
// readiness:
//
//   BannerIsLoaded  mode         ShowBanner      HideBanner      DestoryBanner
//   false           either       RequestBanner   nothing         nothing
//   true            showBanner   ShowBanner      HideBanner      DestroyBanner
//   true            hideBanner   HideBanner      DestroyBanner   DestroyBanner
//
//   CallInterstitialAd        shows a ready interstitial, else asks for one to load
//   ShowRewardedInterstitial  shows a ready interstitial, else nothing
//
// Published in `instance` on creation (the last one created wins); from then on the screen never
// sleeps and the facade's object survives scene loads. With no bootstrap every request is
// logged as an error and does nothing.
#include <array>
#include <string>
#include <vector>
#include <string_view>
#include <utility>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"

namespace bg {

// The integer values are the ones the ad SDK and the scenes use.
enum class BannerType { Banner = 1, Smart_Banner = 2, Large_Banner = 3, ADAPTIVE = 4, Custom = 5 };
enum class ShowBannerEnum { hideBanner = 0, showBanner = 1 };
enum class BannerPosition { TOP = 1, BOTTOM = 2 };

class AdsManager_ZL : public Component {
public:
    // Editor-set.
    bool IsForFamily = false;
    std::string networkAppID;
    std::string mediationID;  // the app key the ad SDK is initialised with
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

// ---------------------------------------------------------------- scene-file form of the enums

// The enums above are written in scene files by name and read back to their own integer values
// (which are not 0..N-1): each lists its names with their values.
template <class E>
struct AdsEnumValues;

template <>
struct AdsEnumValues<BannerType> {
    static constexpr std::array<std::pair<std::string_view, BannerType>, 5> values{{
        {"Banner", BannerType::Banner},
        {"Smart_Banner", BannerType::Smart_Banner},
        {"Large_Banner", BannerType::Large_Banner},
        {"ADAPTIVE", BannerType::ADAPTIVE},
        {"Custom", BannerType::Custom},
    }};
};
template <>
struct AdsEnumValues<ShowBannerEnum> {
    static constexpr std::array<std::pair<std::string_view, ShowBannerEnum>, 2> values{{
        {"hideBanner", ShowBannerEnum::hideBanner},
        {"showBanner", ShowBannerEnum::showBanner},
    }};
};
template <>
struct AdsEnumValues<BannerPosition> {
    static constexpr std::array<std::pair<std::string_view, BannerPosition>, 2> values{{
        {"TOP", BannerPosition::TOP},
        {"BOTTOM", BannerPosition::BOTTOM},
    }};
};

template <class E>
std::string_view adsEnumName(E value) {
    for (const auto& [name, v] : AdsEnumValues<E>::values)
        if (v == value) return name;
    return {};
}

template <class E>
struct AdsEnumCodec {
    static std::string kindName() { return "enum"; }
    static std::vector<std::string> choices() {
        std::vector<std::string> names;
        for (const auto& [name, value] : AdsEnumValues<E>::values) names.emplace_back(name);
        return names;
    }
    static bool read(const json& v, E& out, FieldReader& r) {
        if (!codec_detail::expect(v.is_string(), r, "enum name", v)) return false;
        const std::string s = v.get<std::string>();
        std::string allowed;
        for (const auto& [name, value] : AdsEnumValues<E>::values) {
            if (s == name) {
                out = value;
                return true;
            }
            allowed += (allowed.empty() ? "" : ", ") + std::string(name);
        }
        r.error("unknown value \"" + s + "\" (expected one of: " + allowed + ")");
        return false;
    }
    static json write(E v, FieldWriter&) {
        std::string_view name = adsEnumName(v);
        // A value without a name is written as its number, which reading then reports.
        if (name.empty()) return static_cast<long long>(v);
        return std::string(name);
    }
};

template <>
struct FieldCodec<BannerType> : AdsEnumCodec<BannerType> {};
template <>
struct FieldCodec<ShowBannerEnum> : AdsEnumCodec<ShowBannerEnum> {};
template <>
struct FieldCodec<BannerPosition> : AdsEnumCodec<BannerPosition> {};

}  // namespace bg
