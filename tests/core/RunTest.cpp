#include <gtest/gtest.h>

#include <filesystem>

#include "ads/AdSdk.h"
#include "ads/InitializeAdNetwork.h"
#include "ads/ScriptedAdSdk.h"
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
#include "core/models/Physics.h"
#include "core/models/Tween.h"
#include "platform/headless/HeadlessPlatform.h"
#include "progress/GameData.h"
#include "progress/SaveData.h"
#include "support/TestRun.h"

namespace bg {
namespace {

struct RunManager : Component {
    static inline Weak<RunManager> instance;
    void onCreate() override { claimSingleInstance(instance, *this); }
};

struct LastManager : Component {
    static inline Weak<LastManager> instance;
    void onCreate() override { claimSingleInstance(instance, *this, {InstanceRule::LastWins}); }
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

// A run inside another (a tool or a test that plays a second game) changes every slot the game
// reaches; at its end the enclosing run must find each one as it left it, and go on playing.
TEST(Run, ANestedRunPutsBackEverythingTheEnclosingRunInstalled) {
    test::TestRun outer;
    registerType<LastManager>("LastManager");
    LastManager* outerManager = outer.world.createObject("Manager")->addComponent<LastManager>();
    outer.platform.setScreen(800, 600);
    Services::screen().setSleepTimeout(ScreenService::kNeverSleep);
    outer.prefs.setInt("Coins", 5);
    SaveData::Instance->hashOfSaveData = "outer";
    const std::shared_ptr<SaveData> outerSave = SaveData::Instance;
    Audio::setMasterVolume(0.5f);
    AnimationSets::setSource([](std::string_view) { return std::shared_ptr<const AnimationSet>(); });
    InitializeAdNetwork::BannerIsLoaded = true;
    Input::setMoveAxis({0.5f, 0.0f});
    RandomGenerator expected = Random::generator();
    const std::string outerFolder = outer.dataFolder();
    AudioDevice* outerDevice = Audio::device();
    ScreenService* outerScreen = &Services::screen();

    std::string innerFolder;
    {
        test::TestRun inner;
        innerFolder = inner.dataFolder();
        EXPECT_NE(innerFolder, outerFolder);
        EXPECT_FALSE(Prefs::hasKey("Coins"));
        EXPECT_NE(&Services::screen(), outerScreen);
        EXPECT_NE(SaveData::Instance, outerSave);
        EXPECT_EQ(Audio::masterVolume(), 1.0f);
        EXPECT_FALSE(AnimationSets::hasSource());
        EXPECT_FALSE(InitializeAdNetwork::BannerIsLoaded);
        EXPECT_NE(AdSdk::installedSdk(), &outer.ads);
        EXPECT_NE(AnalyticsSdk::installedSdk(), &outer.analytics);
        inner.world.createObject("Manager")->addComponent<LastManager>();
        EXPECT_NE(LastManager::instance.get(), outerManager);
        Audio::setMasterVolume(0.1f);
        Services::screen().setSleepTimeout(ScreenService::kSystemSleep);
        for (int i = 0; i < 5; ++i) Random::value();
        inner.frames(3);
    }

    EXPECT_EQ(Run::current(), &outer.run());
    EXPECT_FALSE(std::filesystem::exists(innerFolder));
    EXPECT_EQ(DataFolder::path(), outerFolder);
    EXPECT_EQ(&Prefs::store(), &outer.prefs);
    EXPECT_EQ(Prefs::getInt("Coins"), 5);
    EXPECT_EQ(&Services::screen(), outerScreen);
    EXPECT_EQ(Services::screen().width(), 800);
    EXPECT_EQ(Services::screen().sleepTimeout(), ScreenService::kNeverSleep);
    EXPECT_EQ(&Services::network(), &outer.platform.network());
    EXPECT_EQ(&Services::clock(), &outer.platform.clock());
    EXPECT_EQ(Audio::device(), outerDevice);
    EXPECT_EQ(Audio::masterVolume(), 0.5f);
    EXPECT_TRUE(AnimationSets::hasSource());
    EXPECT_EQ(AdSdk::installedSdk(), &outer.ads);
    EXPECT_EQ(AnalyticsSdk::installedSdk(), &outer.analytics);
    EXPECT_TRUE(InitializeAdNetwork::BannerIsLoaded);
    EXPECT_EQ(SaveData::Instance, outerSave);
    EXPECT_EQ(SaveData::Instance->hashOfSaveData, "outer");
    EXPECT_EQ(LastManager::instance.get(), outerManager);
    EXPECT_EQ(Input::moveAxis().x, 0.5f);
    EXPECT_EQ(Random::value(), expected.value()) << "the enclosing run's random stream goes on where it was";
    // The enclosing world still has its own systems and plays on.
    EXPECT_NE(TweenSystem::of(outer.world), nullptr);
    const std::int64_t before = outer.world.time().frameCount;
    outer.frames(2);
    EXPECT_EQ(outer.world.time().frameCount, before + 2);
}

}  // namespace
}  // namespace bg
