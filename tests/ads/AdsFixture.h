#pragma once
// The persistent ads object of a test run: the facade with its settings, the bootstrap and the
// start-up component, as the game's first scene holds them.
#include <string>
#include <vector>

#include "ads/AdsInitilizer.h"
#include "ads/AdsManager_ZL.h"
#include "ads/InitializeAdNetwork.h"
#include "support/TestRun.h"

namespace bg::test {

struct AdsObject {
    explicit AdsObject(TestRun& run, ShowBannerEnum mode = ShowBannerEnum::showBanner,
                       BannerType type = BannerType::Banner, BannerPosition position = BannerPosition::BOTTOM) {
        object = run.world.createObject("Ads");
        facade = object->addComponent<AdsManager_ZL>();
        facade->mediationID = "test-app-key";
        facade->showBanner = mode;
        facade->bannerType = type;
        facade->adsPosition = position;
        bootstrap = object->addComponent<InitializeAdNetwork>();
        initializer = object->addComponent<AdsInitilizer>();
    }
    SceneObject* object = nullptr;
    AdsManager_ZL* facade = nullptr;
    InitializeAdNetwork* bootstrap = nullptr;
    AdsInitilizer* initializer = nullptr;
};

// The design events sent so far that concern ads.
inline std::vector<std::string> mediationEvents(const TestRun& run) {
    std::vector<std::string> out;
    for (const std::string& e : run.analytics.events())
        if (e.rfind("Mediation_", 0) == 0) out.push_back(e);
    return out;
}

}  // namespace bg::test
