#include <gtest/gtest.h>

#include <filesystem>

#include "analytics/AnalyticsSdk.h"
#include "analytics/ScriptedAnalyticsSdk.h"
#include "app/Modules.h"
#include "core/Input.h"
#include "core/Run.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "core/base/DataFolder.h"
#include "core/base/Random.h"
#include "core/content/Reflect.h"
#include "core/models/Animation.h"
#include "core/models/Audio.h"
#include "platform/headless/HeadlessPlatform.h"
#include "progress/GameData.h"
#include "progress/SaveData.h"

namespace bg {
namespace {

struct RunManager : Component {
    static inline Weak<RunManager> instance;
    void onCreate() override { claimSingleInstance(instance, *this); }
};

struct FirstRunState {
    std::string folder;
    std::vector<float> draws;
};

// Everything the first run changes, as game code would change it.
FirstRunState playFirstRun(ScriptedAnalyticsSdk& sdk, HeadlessAudioDevice& device) {
    bg::Run run(gameModules(), {nullptr, {}, 42});
    registerType<RunManager>("RunManager");
    FirstRunState state{run.dataFolder(), {}};
    for (int i = 0; i < 3; ++i) state.draws.push_back(Random::value());
    Prefs::setInt("Coins", 5);
    GameData::Coins(7);
    SaveData::Instance->hashOfSaveData = std::string("first");
    AnalyticsSdk::install(&sdk);
    Audio::install(&device);
    Audio::setMasterVolume(0.25f);
    Services::screen().setSleepTimeout(ScreenService::kNeverSleep);
    AnimationSets::setSource([](std::string_view) { return std::shared_ptr<const AnimationSet>(); });
    Input::pressBack();
    run.world().createObject("Manager")->addComponent<RunManager>();
    run.world().frame(1.0 / 60);
    EXPECT_TRUE(RunManager::instance);
    EXPECT_TRUE(std::filesystem::is_directory(state.folder));
    return state;
}

TEST(Run, ASecondRunInTheSameProcessSeesNothingOfTheFirst) {
    ScriptedAnalyticsSdk sdk;
    HeadlessAudioDevice device;
    const int sleepBefore = Services::screen().sleepTimeout();
    FirstRunState first = playFirstRun(sdk, device);

    bg::Run second(gameModules(), {nullptr, {}, 42});
    EXPECT_FALSE(std::filesystem::exists(first.folder)) << "the first run's temporary folder is left behind";
    EXPECT_NE(DataFolder::path(), first.folder);
    EXPECT_FALSE(Prefs::hasKey("Coins"));
    EXPECT_EQ(GameData::Coins(), 0);
    EXPECT_EQ(SaveData::Instance->hashOfSaveData, SaveData().hashOfSaveData);
    EXPECT_NE(&AnalyticsSdk::current(), &sdk);
    EXPECT_EQ(Audio::device(), nullptr);
    EXPECT_EQ(Audio::masterVolume(), 1.0f);
    EXPECT_EQ(Services::screen().sleepTimeout(), sleepBefore);
    EXPECT_FALSE(AnimationSets::hasSource());
    EXPECT_FALSE(Input::backPressed());
    second.world().frame(1.0 / 60);
    EXPECT_FALSE(Input::backPressed());
    EXPECT_FALSE(RunManager::instance);
    EXPECT_EQ(second.world().objectCount(), 0u);
    for (float draw : first.draws) EXPECT_EQ(Random::value(), draw) << "the same seed gives the same sequence";
}

TEST(Run, EndTearsTheWorldDownBeforePuttingBackWhatItsComponentsUse) {
    struct Reporter : Component {
        int* coinsAtDestroy = nullptr;
        void onDestroy() override { *coinsAtDestroy = Prefs::getInt("Coins", -1); }
    };
    MemoryPreferenceStore store;
    store.setInt("Coins", 3);
    int seen = 0;
    {
        bg::Run run(gameModules(), {&store, {}, 1});
        run.world().createObject("R")->addComponent<Reporter>()->coinsAtDestroy = &seen;
        EXPECT_EQ(&Prefs::store(), &store);
    }
    EXPECT_EQ(seen, 3);
    EXPECT_NE(&Prefs::store(), &store);
    EXPECT_EQ(Run::current(), nullptr);
}

}  // namespace
}  // namespace bg
