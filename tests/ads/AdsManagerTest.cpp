#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/AdSdk.h"
#include "ads/TestAdCalls.h"
#include "AdsFixture.h"
#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/Services.h"
#include "core/models/Widgets.h"
#include "progress/PrefKeys.h"

namespace bg {
namespace {

using ::testing::ElementsAre;
using test::AdsObject;
using test::TestRun;

struct BannerRule {
    bool loaded;
    ShowBannerEnum mode;
    const char* showBanner;     // the SDK call each facade operation leads to; "" for none
    const char* hideBanner;
    const char* destoryBanner;
};

TEST(AdsManager_ZL, BannerRules) {
    const std::vector<BannerRule> table{
        {false, ShowBannerEnum::showBanner, "loadBanner(320x50 standard,2)", "", ""},
        {false, ShowBannerEnum::hideBanner, "loadBanner(320x50 standard,2)", "", ""},
        {true, ShowBannerEnum::showBanner, "displayBanner", "hideBanner", "destroyBanner"},
        {true, ShowBannerEnum::hideBanner, "hideBanner", "destroyBanner", "destroyBanner"},
    };
    auto only = [](const char* call) { return *call ? std::vector<std::string>{call} : std::vector<std::string>{}; };
    for (const BannerRule& rule : table) {
        SCOPED_TRACE(std::string(rule.loaded ? "loaded, " : "not loaded, ") +
                     (rule.mode == ShowBannerEnum::showBanner ? "showBanner" : "hideBanner"));
        TestRun run;
        AdsObject ads(run, rule.mode);
        InitializeAdNetwork::BannerIsLoaded = rule.loaded;

        ads.facade->ShowBanner();
        EXPECT_EQ(run.ads.calls(), only(rule.showBanner));
        run.ads.clearCalls();
        ads.facade->ShowMyBanner();
        EXPECT_EQ(run.ads.calls(), only(rule.showBanner));
        run.ads.clearCalls();
        ads.facade->HideBanner();
        EXPECT_EQ(run.ads.calls(), only(rule.hideBanner));
        run.ads.clearCalls();
        ads.facade->DestoryBanner();
        EXPECT_EQ(run.ads.calls(), only(rule.destoryBanner));
        // Nothing the facade does changes the loaded flag.
        EXPECT_EQ(InitializeAdNetwork::BannerIsLoaded, rule.loaded);
    }
}

TEST(AdsManager_ZL, AfterDestoryBannerShowBannerAsksForDisplayNotANewBanner) {
    TestRun run;
    AdsObject ads(run);
    run.ads.raise(AdEvent::BannerLoaded);
    run.frame();
    ads.facade->DestoryBanner();
    ads.facade->ShowBanner();
    EXPECT_THAT(run.ads.calls(), ElementsAre("destroyBanner", "displayBanner"));
}

TEST(AdsManager_ZL, CallInterstitialAdTwiceWithNoneReadyRequestsTwoLoadsAndShowsNothing) {
    TestRun run;
    AdsObject ads(run);
    ads.facade->CallInterstitialAd();
    ads.facade->CallInterstitialAd();
    EXPECT_EQ(run.ads.count("loadInterstitial"), 2);
    EXPECT_EQ(run.ads.count("showInterstitial"), 0);
    EXPECT_THAT(test::mediationEvents(run),
                ElementsAre("Mediation_Interstitial_Requested", "Mediation_Interstitial_Requested"));

    run.ads.setInterstitialReady(true);
    run.ads.clearCalls();
    ads.facade->CallInterstitialAd();
    EXPECT_THAT(run.ads.calls(), ElementsAre("isInterstitialReady", "isInterstitialReady", "showInterstitial"));
}

TEST(AdsManager_ZL, ShowRewardedInterstitialShowsOnlyWhatIsReady) {
    TestRun run;
    AdsObject ads(run);
    ads.facade->ShowRewardedInterstitial();
    EXPECT_THAT(run.ads.calls(), ElementsAre("isInterstitialReady"));
    run.ads.setInterstitialReady(true);
    ads.facade->ShowRewardedInterstitial();
    EXPECT_EQ(run.ads.count("showInterstitial"), 1);
}

TEST(AdsManager_ZL, KeepsTheScreenAwakeAndSurvivesSceneLoadsAndTheLastOneWins) {
    TestRun run;
    AdsObject ads(run);
    EXPECT_EQ(Services::screen().sleepTimeout(), ScreenService::kNeverSleep);
    EXPECT_TRUE(ads.object->keptAcrossLoads());
    EXPECT_EQ(AdsManager_ZL::instance.get(), ads.facade);
    auto* second = run.world.createObject("More ads")->addComponent<AdsManager_ZL>();
    EXPECT_EQ(AdsManager_ZL::instance.get(), second);
}

TEST(AdsManager_ZL, WithoutABootstrapRequestsAreLoggedErrors) {
    TestRun run;
    auto* facade = run.world.createObject("Ads")->addComponent<AdsManager_ZL>();
    facade->ShowBanner();
    facade->CallInterstitialAd();
    EXPECT_TRUE(run.ads.calls().empty());
    EXPECT_EQ(run.loggedCount("there is no InitializeAdNetwork"), 2);
}

TEST(AdsManager_ZL, EnumFieldsKeepTheirIntegerValuesInSceneFiles) {
    TestRun run;
    const TypeInfo* type = TypeRegistry::global().find("AdsManager_ZL");
    ASSERT_NE(type, nullptr);
    struct Reader final : FieldReader {
        void error(std::string message) override { errors.push_back(std::move(message)); }
        SceneObject* resolveObject(const json&) override { return nullptr; }
        Component* resolveComponent(const json&, const TypeInfo&) override { return nullptr; }
        std::shared_ptr<Asset> resolveAsset(const json&, std::type_index, std::string_view) override { return nullptr; }
        void pushPath(std::string) override {}
        void popPath() override {}
        std::vector<std::string> errors;
    } reader;
    struct Writer final : FieldWriter {
        json objectRef(const SceneObject*) override { return nullptr; }
        json componentRef(const Component*) override { return nullptr; }
        json assetRef(const Asset*) override { return nullptr; }
    } writer;

    auto* facade = run.world.createObject("Ads")->addComponent<AdsManager_ZL>();
    Component* owner = facade;
    ASSERT_TRUE(type->findField("bannerType")->read(owner, "Custom", reader));
    ASSERT_TRUE(type->findField("adsPosition")->read(owner, "TOP", reader));
    ASSERT_TRUE(type->findField("showBanner")->read(owner, "hideBanner", reader));
    EXPECT_EQ(static_cast<int>(facade->bannerType), 5);
    EXPECT_EQ(static_cast<int>(facade->adsPosition), 1);
    EXPECT_EQ(static_cast<int>(facade->showBanner), 0);
    EXPECT_EQ(type->findField("bannerType")->write(owner, writer), "Custom");
    EXPECT_EQ(type->findField("adsPosition")->write(owner, writer), "TOP");

    EXPECT_FALSE(type->findField("bannerType")->read(owner, "Huge", reader));
    ASSERT_EQ(reader.errors.size(), 1u);
    EXPECT_EQ(reader.errors[0],
              "unknown value \"Huge\" (expected one of: Banner, Smart_Banner, Large_Banner, ADAPTIVE, Custom)");
    EXPECT_EQ(static_cast<int>(facade->bannerType), 5);  // a refused value changes nothing
}

// ---------------------------------------------------------------- AdsInitilizer

// The real-time moment at which the ad SDK was initialised, stepping at 60 frames per second.
double initialisedAt(TestRun& run, double reachableFrom, double limit) {
    AdsObject ads(run);
    run.platform.setReachability(reachableFrom > 0 ? Reachability::NotReachable : Reachability::LocalNetwork);
    ads.initializer->CallAdsNow();
    while (run.world.time().realTime < limit) {
        if (run.world.time().realTime >= reachableFrom) run.platform.setReachability(Reachability::CarrierData);
        run.frame();
        if (run.ads.initialised()) return run.world.time().realTime;
    }
    return -1;
}

TEST(AdsInitilizer, ChecksOneSecondAfterCallAdsNow) {
    TestRun run;
    EXPECT_NEAR(initialisedAt(run, 0, 10), 1.0, 1.0 / 60);
    EXPECT_EQ(run.ads.count("init(test-app-key)"), 1);
}

TEST(AdsInitilizer, ReachableFortySecondsLaterInitialisesAtTheCheckAfterSixtyThree) {
    TestRun run;
    EXPECT_NEAR(initialisedAt(run, 40, 200), 63.0, 1.0 / 60);
    run.runFor(100);
    EXPECT_EQ(run.ads.count("init(test-app-key)"), 1);
}

TEST(AdsInitilizer, KeepsCheckingWhilePausedBecauseItWaitsInRealTime) {
    TestRun run;
    run.world.setTimeScale(0.01);
    EXPECT_NEAR(initialisedAt(run, 10, 100), 32.0, 1.0 / 60);
}

TEST(AdsInitilizer, StopsTryingWhenItsObjectIsDestroyed) {
    TestRun run;
    AdsObject ads(run);
    run.platform.setReachability(Reachability::NotReachable);
    auto* initializer = run.world.createObject("Initializer")->addComponent<AdsInitilizer>();
    initializer->CallAdsNow();
    run.runFor(5);
    run.world.destroy(&initializer->object());
    run.platform.setReachability(Reachability::LocalNetwork);
    run.runFor(70);
    EXPECT_FALSE(run.ads.initialised());
}

// ---------------------------------------------------------------- TestAdCalls

TEST(TestAdCalls, ShowBannerWithoutAFacadeDoesNothingAndLogsNothing) {
    TestRun run;
    auto* panel = run.world.createObject("Panel")->addComponent<TestAdCalls>();
    panel->ShowBanner();
    EXPECT_FALSE(run.logged("Calling banner"));
    EXPECT_TRUE(run.ads.calls().empty());
}

TEST(TestAdCalls, ButtonsReachTheFacade) {
    TestRun run;
    AdsObject ads(run);
    auto* panel = run.world.createObject("Panel")->addComponent<TestAdCalls>();
    panel->ShowBanner();
    EXPECT_TRUE(run.logged("Calling banner "));
    panel->InterStitial();
    panel->VideoAd();
    EXPECT_THAT(run.ads.calls(), ElementsAre("loadBanner(320x50 standard,2)", "isInterstitialReady", "loadInterstitial"));
}

TEST(TestAdCalls, AddRewardTwiceFromAFreshInstallShows300Then600) {
    TestRun run;
    SceneObject* o = run.world.createObject("Panel");
    auto* label = o->addComponent<TextLabel>();
    auto* panel = o->addComponent<TestAdCalls>();
    panel->RewardedText = label;
    run.frame();
    EXPECT_EQ(label->text, "0");
    panel->AddReward();
    EXPECT_EQ(label->text, "300");
    panel->AddReward();
    EXPECT_EQ(label->text, "600");
    EXPECT_EQ(Prefs::getInt(keys::Score), 600);
}

}  // namespace
}  // namespace bg
