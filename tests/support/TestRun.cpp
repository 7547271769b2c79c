#include "support/TestRun.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "ads/AdsTypes.h"
#include "device/DeviceTypes.h"
#include "gameplay/GameplayTypes.h"
#include "menus/MenusTypes.h"
#include "rewards/RewardsTypes.h"
#include "analytics/AnalyticsTypes.h"
#include "audio/AudioTypes.h"
#include "core/Input.h"
#include "core/Services.h"
#include "core/base/DataFolder.h"
#include "core/base/Random.h"
#include "core/models/Audio.h"
#include "core/models/CoreTypes.h"
#include "progress/GameData.h"
#include "progress/ProgressTypes.h"

namespace bg::test {

TestRun::TestRun(void (*registerTypes)()) {
    registerCoreTypes();
    registerProgressTypes();
    registerAudioGameTypes();
    registerAnalyticsTypes();
    registerAdsTypes();
    registerRewardsTypes();
    registerDeviceTypes();
    registerGameplayTypes();
    registerMenusTypes();
    if (registerTypes) registerTypes();
    Prefs::install(&prefs);
    AnalyticsSdk::install(&analytics);
    AdSdk::install(&ads);
    platform.install();
    Random::seed(1);
    Input::reset();
    GameData::resetCacheForTests();
    previousFolder_ = DataFolder::path();
    std::string pattern = (std::filesystem::temp_directory_path() / "babygame-test-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) folder_ = made;
    DataFolder::set(folder_);
}

TestRun::~TestRun() {
    world.clear();
    analytics.waitForWorkers();
    platform.uninstall();
    AnalyticsSdk::install(nullptr);
    AdSdk::install(nullptr);
    Prefs::install(nullptr);
    Audio::setMasterVolume(1.0f);
    Services::resetDefaults();
    GameData::resetCacheForTests();
    Input::reset();
    DataFolder::set(previousFolder_);
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

void TestRun::runFor(double seconds, double frameTime) {
    const long long count = static_cast<long long>(std::ceil(seconds / frameTime - 1e-9));
    for (long long i = 0; i < count; ++i) world.frame(frameTime);
}

bool TestRun::logged(std::string_view text) const { return loggedCount(text) > 0; }

int TestRun::loggedCount(std::string_view text) const {
    int n = 0;
    for (const LogEntry& e : log->entries())
        if (e.message.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace bg::test
