#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/AdSdk.h"
#include "ads/SimulatedAdNetwork.h"
#include "AdsFixture.h"
#include "core/World.h"
#include "rewards/WatchRewardedVideoAd.h"

namespace bg {
namespace {

using ::testing::ElementsAre;
using test::AdsObject;
using test::TestRun;

TEST(InitializeAdNetwork, StartUpRunsItsStepsInOrderAndRequestsOneInterstitial) {
    TestRun run;
    AdsObject ads(run);
    ads.bootstrap->CallAds();
    EXPECT_THAT(run.ads.calls(), ElementsAre("validateIntegration", "init(test-app-key)", "loadInterstitial",
                                             "isRewardedVideoAvailable", "loadRewardedVideo"));
    EXPECT_THAT(test::mediationEvents(run), ElementsAre("Mediation_Interstitial_Requested"));
    EXPECT_EQ(run.loggedCount("Analytics: Mediation_Interstitial_Requested"), 1);

    // The first banner comes one scaled second later, and only then.
    run.ads.clearCalls();
    run.frames(59);
    EXPECT_TRUE(run.ads.calls().empty());
    run.frames(2);
    EXPECT_THAT(run.ads.calls(), ElementsAre("loadBanner(320x50 standard,2)"));
    run.runFor(5);
    EXPECT_EQ(run.ads.count("loadBanner(320x50 standard,2)"), 1);
    EXPECT_THAT(test::mediationEvents(run), ElementsAre("Mediation_Interstitial_Requested"));
}

TEST(InitializeAdNetwork, AnAvailableRewardedVideoIsNotLoadedAgain) {
    TestRun run;
    AdsObject ads(run);
    run.ads.setRewardedAvailable(true);
    ads.bootstrap->CallAds();
    EXPECT_EQ(run.ads.count("loadRewardedVideo"), 0);
}

TEST(InitializeAdNetwork, HideBannerModeRequestsNoFirstBannerButShowBannerStillDoes) {
    TestRun run;
    AdsObject ads(run, ShowBannerEnum::hideBanner);
    ads.bootstrap->CallAds();
    run.runFor(3);
    EXPECT_EQ(run.ads.count("loadBanner(320x50 standard,2)"), 0);

    ads.facade->ShowBanner();
    EXPECT_EQ(run.ads.count("loadBanner(320x50 standard,2)"), 1);
    run.ads.raise(AdEvent::BannerLoaded);
    run.frame();
    run.ads.clearCalls();
    ads.facade->ShowBanner();  // loaded, mode hideBanner: hidden
    ads.facade->HideBanner();  // loaded, mode hideBanner: destroyed
    EXPECT_THAT(run.ads.calls(), ElementsAre("hideBanner", "destroyBanner"));
}

TEST(InitializeAdNetwork, FirstBannerIsNotRequestedWhenOneHasAlreadyLoaded) {
    TestRun run;
    AdsObject ads(run);
    ads.bootstrap->CallAds();
    run.ads.raise(AdEvent::BannerLoaded);
    run.runFor(2);
    EXPECT_EQ(run.ads.count("loadBanner(320x50 standard,2)"), 0);
}

struct BannerCase {
    BannerType type;
    int screenWidth;
    BannerPosition position;
    std::vector<std::string> calls;
};

TEST(InitializeAdNetwork, BannerRequestBySettings) {
    const std::vector<BannerCase> cases{
        {BannerType::Banner, 1280, BannerPosition::BOTTOM, {"loadBanner(320x50 standard,2)"}},
        {BannerType::Banner, 1280, BannerPosition::TOP, {"loadBanner(320x50 standard,1)"}},
        {BannerType::ADAPTIVE, 1280, BannerPosition::BOTTOM, {"loadBanner(adaptive,2)"}},
        {BannerType::Smart_Banner, 1280, BannerPosition::TOP, {"loadBanner(adaptive,1)"}},
        {BannerType::Large_Banner, 1280, BannerPosition::BOTTOM,
         {"customBannerSize(320,100)", "loadBanner(320x100 custom,2)"}},
        {BannerType::Custom, 720, BannerPosition::BOTTOM, {"customBannerSize(720,50)", "loadBanner(720x50 custom,2)"}},
        {BannerType::Custom, 719, BannerPosition::BOTTOM, {"customBannerSize(320,50)", "loadBanner(320x50 custom,2)"}},
        {BannerType::Custom, 2400, BannerPosition::TOP, {"customBannerSize(720,50)", "loadBanner(720x50 custom,1)"}},
    };
    for (const BannerCase& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " at width " + std::to_string(c.screenWidth));
        TestRun run;
        run.platform.setScreen(c.screenWidth, 400);
        AdsObject ads(run, ShowBannerEnum::showBanner, c.type, c.position);
        ads.bootstrap->RequestBanner();
        EXPECT_EQ(run.ads.calls(), c.calls);
    }
}

TEST(InitializeAdNetwork, RegistersTheTwentyOneHandlersInTableOrderAndTakesThemBackWhenDisabled) {
    TestRun run;
    AdsObject ads(run);
    ASSERT_EQ(run.ads.registrations().size(), kAdEventCount);
    for (std::size_t i = 0; i < kAdEventCount; ++i) EXPECT_EQ(run.ads.registrations()[i], static_cast<AdEvent>(i));

    ads.bootstrap->setEnabled(false);
    for (std::size_t i = 0; i < kAdEventCount; ++i) EXPECT_FALSE(run.ads.hasHandler(static_cast<AdEvent>(i)));
    run.ads.raise(AdEvent::BannerLoaded);
    run.frame();
    EXPECT_FALSE(InitializeAdNetwork::BannerIsLoaded);

    ads.bootstrap->setEnabled(true);
    run.ads.raise(AdEvent::BannerLoaded);
    run.frame();
    EXPECT_TRUE(InitializeAdNetwork::BannerIsLoaded);
}

TEST(InitializeAdNetwork, InterstitialClosedWhilePausedLogsBothEventsAndLoadsAtOnce) {
    TestRun run;
    AdsObject ads(run);
    ads.bootstrap->CallAds();
    run.world.setTimeScale(0.01);
    run.ads.clearCalls();
    run.ads.raise(AdEvent::InterstitialClosed);
    run.frame();
    EXPECT_THAT(test::mediationEvents(run), ElementsAre("Mediation_Interstitial_Requested", "Mediation_Interstitial_Closed",
                                                        "Mediation_Interstitial_Requested"));
    EXPECT_THAT(run.ads.calls(), ElementsAre("loadInterstitial"));
    EXPECT_TRUE(run.logged("Ads: interstitial closed"));
}

TEST(InitializeAdNetwork, EventHandlersLogTheirPayloads) {
    TestRun run;
    AdsObject ads(run);
    run.ads.raise(AdEvent::InterstitialReady);
    run.ads.raise(AdEvent::InterstitialOpened);
    run.ads.raise(AdEvent::InterstitialLoadFailed, AdError{509, "No fill"});
    run.ads.raiseAvailability(true);
    run.ads.raise(AdEvent::RewardedVideoRewarded, AdPlacement{"Extra time", 5, "Gameplay"});
    run.ads.raise(AdEvent::RewardedVideoClicked, AdPlacement{"Extra time", 5, "Gameplay"});
    run.ads.raise(AdEvent::RewardedVideoShowFailed, AdError{520, "No ads to show"});
    EXPECT_TRUE(run.analytics.events().empty());  // nothing before the delivery point
    run.frame();
    EXPECT_THAT(test::mediationEvents(run), ElementsAre("Mediation_Interstitial_Loaded", "Mediation_Interstitial_Opened"));
    EXPECT_TRUE(run.logged("Ads: interstitial load failed: code 509, \"No fill\""));
    EXPECT_TRUE(run.logged("Ads: rewarded video availability changed: true"));
    EXPECT_TRUE(run.logged("Ads: rewarded video rewarded: amount 5, reward \"Extra time\""));
    EXPECT_TRUE(run.logged("Ads: rewarded video clicked: reward \"Extra time\""));
    EXPECT_TRUE(run.logged("Ads: rewarded video show failed: code 520, \"No ads to show\""));
}

TEST(InitializeAdNetwork, ShowsAskedForWithNothingReadyLogOnceAndDoNothingElse) {
    TestRun run;
    AdsObject ads(run);
    ads.bootstrap->ShowNetworkInter();
    ads.bootstrap->ShowNetworkRewarded();
    EXPECT_THAT(run.ads.calls(), ElementsAre("isInterstitialReady", "isRewardedVideoAvailable"));
    EXPECT_EQ(run.loggedCount("isInterstitialReady answered false"), 1);
    EXPECT_EQ(run.loggedCount("isRewardedVideoAvailable answered false"), 1);
}

TEST(InitializeAdNetwork, SdkFailuresAreLoggedAndStartUpCarriesOn) {
    TestRun run;
    AdsObject ads(run);
    run.ads.failCall("init");
    run.ads.failCall("loadInterstitial");
    ads.bootstrap->CallAds();
    EXPECT_THAT(run.ads.calls(), ElementsAre("validateIntegration", "init(test-app-key)", "loadInterstitial",
                                             "isRewardedVideoAvailable", "loadRewardedVideo"));
    EXPECT_TRUE(run.logged("Ads: the ad SDK's init failed: scripted ad SDK failure"));
    // No load went out, so no request is reported.
    EXPECT_TRUE(test::mediationEvents(run).empty());
}

TEST(InitializeAdNetwork, RewardMessageIsDroppedWhenTheRequesterIsGone) {
    TestRun run;
    AdsObject ads(run);
    SceneObject* requester = run.world.createObject("Button");
    WatchRewardedVideoAd::callBackObject = requester;
    run.world.destroy(requester);
    run.frame();
    run.ads.raise(AdEvent::RewardedVideoRewarded, AdPlacement{"Reward", 1, "Default"});
    run.frame();
    EXPECT_TRUE(run.logged("Ads: rewarded video rewarded"));
    EXPECT_FALSE(run.logged("VideoWatches"));  // no message, so no warning about an unanswered one
    EXPECT_EQ(run.log->count(LogLevel::Error), 0u);
}

TEST(InitializeAdNetwork, WithTheSimulatedNetworkStartUpEndsWithEverythingLoaded) {
    TestRun run;
    SimulatedAdNetwork network(7);
    AdSdk::install(&network);
    AdsObject ads(run);
    ads.bootstrap->CallAds();
    run.runFor(2.5);
    EXPECT_TRUE(network.initialised());
    EXPECT_EQ(network.appKey(), "test-app-key");
    EXPECT_EQ(network.interstitial(), SimulatedAdNetwork::AdState::Loaded);
    EXPECT_EQ(network.rewarded(), SimulatedAdNetwork::AdState::Loaded);
    EXPECT_EQ(network.banner(), SimulatedAdNetwork::BannerState::Hidden);
    EXPECT_TRUE(InitializeAdNetwork::BannerIsLoaded);
    EXPECT_THAT(test::mediationEvents(run), ElementsAre("Mediation_Interstitial_Requested", "Mediation_Interstitial_Loaded"));
    ads.facade->ShowBanner();
    EXPECT_EQ(network.banner(), SimulatedAdNetwork::BannerState::Showing);
}

}  // namespace
}  // namespace bg
