#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/AdSdk.h"
#include "ads/SimulatedAdNetwork.h"
#include "core/SceneObject.h"
#include "core/models/Audio.h"
#include "support/TestRun.h"

namespace bg {
namespace {

using ::testing::ElementsAre;
using test::TestRun;

// Records what the SDK hands out, in order, as "event" or "event:payload".
struct Recorder {
    explicit Recorder(AdSdk& sdk) {
        for (std::size_t i = 0; i < kAdEventCount; ++i) {
            sdk.setHandler(static_cast<AdEvent>(i), [this](const AdEventRecord& e) {
                std::string s(toString(e.event));
                switch (payloadOf(e.event)) {
                    case AdPayload::Availability: s += e.available ? ":true" : ":false"; break;
                    case AdPayload::Placement: s += ":" + e.placement.rewardName; break;
                    case AdPayload::Error: s += ":" + std::to_string(e.error.code); break;
                    case AdPayload::None: break;
                }
                seen.push_back(s);
            }, this);
        }
    }
    std::vector<std::string> take() { return std::exchange(seen, {}); }
    std::vector<std::string> seen;
};

// Records when updates run, to place the delivery point in the frame.
struct UpdateProbe : Component {
    std::vector<std::string>* journal = nullptr;
    void update() override { journal->push_back("update"); }
};

TEST(AdSdk, EventsWaitForTheDeliveryPointBeforeTheFramesUpdates) {
    TestRun run;
    std::vector<std::string> journal;
    run.world.createObject("Probe")->addComponent<UpdateProbe>()->journal = &journal;
    run.ads.setHandler(AdEvent::BannerLoaded, [&](const AdEventRecord&) { journal.push_back("banner loaded"); }, &journal);
    run.ads.raise(AdEvent::BannerLoaded);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(run.ads.pendingEvents(), 1u);
    run.frame();
    EXPECT_THAT(journal, ElementsAre("banner loaded", "update"));
    EXPECT_EQ(run.ads.pendingEvents(), 0u);
}

TEST(AdSdk, AFailingHandlerIsLoggedAndTheNextEventStillArrives) {
    TestRun run;
    int closed = 0;
    run.ads.setHandler(AdEvent::InterstitialOpened, [](const AdEventRecord&) { throw std::runtime_error("broken"); }, nullptr);
    run.ads.setHandler(AdEvent::InterstitialClosed, [&](const AdEventRecord&) { ++closed; }, nullptr);
    run.ads.raise(AdEvent::InterstitialOpened);
    run.ads.raise(AdEvent::InterstitialClosed);
    run.frame();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(run.logged("Ads: the interstitial opened handler failed: broken"));
}

TEST(AdSdk, EventsRaisedByAHandlerWaitForTheNextFrameAndRemovalDuringDeliveryIsSafe) {
    TestRun run;
    int owner = 0;
    std::vector<std::string> seen;
    run.ads.setHandler(AdEvent::InterstitialClosed, [&](const AdEventRecord&) {
        seen.push_back("closed");
        run.ads.raise(AdEvent::InterstitialReady);
        run.ads.removeHandlers(&owner);  // takes back this very handler while it runs
    }, &owner);
    run.ads.setHandler(AdEvent::InterstitialReady, [&](const AdEventRecord&) { seen.push_back("ready"); }, nullptr);
    run.ads.raise(AdEvent::InterstitialClosed);
    run.ads.raise(AdEvent::InterstitialClosed);
    run.frame();
    EXPECT_THAT(seen, ElementsAre("closed"));  // the second closed found its handler taken back
    EXPECT_FALSE(run.ads.hasHandler(AdEvent::InterstitialClosed));
    run.frame();
    EXPECT_THAT(seen, ElementsAre("closed", "ready"));
}

TEST(AdSdk, RemoveHandlersTakesBackOnlyTheOwnersOwn) {
    TestRun run;
    int a = 0, b = 0;
    run.ads.setHandler(AdEvent::BannerLoaded, [](const AdEventRecord&) {}, &a);
    run.ads.setHandler(AdEvent::BannerClicked, [](const AdEventRecord&) {}, &b);
    run.ads.removeHandlers(&a);
    EXPECT_FALSE(run.ads.hasHandler(AdEvent::BannerLoaded));
    EXPECT_TRUE(run.ads.hasHandler(AdEvent::BannerClicked));
}

// ---------------------------------------------------------------- the simulated network

struct Simulated {
    explicit Simulated(TestRun& run, std::uint64_t seed = 3) : run(run), network(seed), recorder(network) {
        AdSdk::install(&network);
        network.init("key");
    }
    TestRun& run;
    SimulatedAdNetwork network;
    Recorder recorder;
};

TEST(SimulatedAdNetwork, AWatchedRewardedVideoRaisesTheEventsInARealisticOrder) {
    TestRun run;
    Simulated sim(run);
    sim.network.setReward("Extra time", 1);
    sim.network.loadRewardedVideo();
    run.runFor(0.9);
    EXPECT_FALSE(sim.network.isRewardedVideoAvailable());
    run.runFor(0.2);
    EXPECT_THAT(sim.recorder.take(), ElementsAre("rewarded video availability changed:true"));
    sim.network.showRewardedVideo();
    run.frame();
    EXPECT_EQ(sim.network.showing(), SimulatedAdNetwork::Showing::Rewarded);
    EXPECT_THAT(sim.recorder.take(), ElementsAre("rewarded video availability changed:false", "rewarded video opened",
                                                 "rewarded video started"));
    run.runFor(14.8);
    EXPECT_TRUE(sim.recorder.take().empty());
    run.runFor(0.3);
    EXPECT_THAT(sim.recorder.take(), ElementsAre("rewarded video rewarded:Extra time", "rewarded video ended",
                                                 "rewarded video closed"));
    EXPECT_EQ(sim.network.showing(), SimulatedAdNetwork::Showing::None);
    // The network loads the next video itself.
    run.runFor(1.1);
    EXPECT_THAT(sim.recorder.take(), ElementsAre("rewarded video availability changed:true"));
}

// A full-screen ad holds the game: no update runs and no time passes behind it, the sound pauses,
// and the ad's own clock and events go on; the frame after it closes, the game plays on.
TEST(SimulatedAdNetwork, AVideoOnScreenHoldsTheGameAndPausesItsSound) {
    TestRun run;
    Simulated sim(run);
    std::vector<std::string> journal;
    run.world.createObject("Probe")->addComponent<UpdateProbe>()->journal = &journal;
    sim.network.setLoadLatency(0);
    sim.network.loadRewardedVideo();
    run.frame();
    sim.recorder.take();
    sim.network.setLoadLatency(1);  // the next video, which the network loads itself, comes later
    sim.network.showRewardedVideo();
    run.frame();  // the show's events arrive in the first held frame
    EXPECT_TRUE(run.world.held());
    EXPECT_TRUE(Audio::paused());
    EXPECT_THAT(sim.recorder.take(), ElementsAre("rewarded video availability changed:false", "rewarded video opened",
                                                 "rewarded video started"));
    journal.clear();
    const double before = run.world.time().realTime;
    run.runFor(14.9);
    EXPECT_TRUE(journal.empty());
    EXPECT_DOUBLE_EQ(run.world.time().realTime, before);
    run.runFor(0.2);  // the video ends by itself, in a held frame
    EXPECT_THAT(sim.recorder.take(), ElementsAre("rewarded video rewarded:Reward", "rewarded video ended",
                                                 "rewarded video closed"));
    run.frame();
    EXPECT_FALSE(run.world.held());
    EXPECT_FALSE(Audio::paused());
    EXPECT_FALSE(journal.empty());
    EXPECT_TRUE(run.logged("Ads: the game holds under a full-screen ad"));
    EXPECT_TRUE(run.logged("Ads: the game plays on"));
}

TEST(SimulatedAdNetwork, LeavingAVideoEarlyClosesItWithoutAReward) {
    TestRun run;
    Simulated sim(run);
    sim.network.setLoadLatency(0);
    sim.network.loadRewardedVideo();
    run.frame();
    sim.network.showRewardedVideo();
    run.frame();
    sim.recorder.take();
    sim.network.setLoadLatency(1);  // the next video, which the network loads itself, comes later
    EXPECT_TRUE(sim.network.leave());
    run.frame();
    EXPECT_THAT(sim.recorder.take(), ElementsAre("rewarded video closed"));
    EXPECT_FALSE(sim.network.leave());
}

TEST(SimulatedAdNetwork, AnInterstitialStaysUpUntilTheViewerClosesIt) {
    TestRun run;
    Simulated sim(run);
    sim.network.loadInterstitial();
    run.runFor(1.1);
    ASSERT_TRUE(sim.network.isInterstitialReady());
    sim.network.showInterstitial();
    run.runFor(30);
    EXPECT_EQ(sim.network.showing(), SimulatedAdNetwork::Showing::Interstitial);
    EXPECT_TRUE(sim.network.finish());
    run.frame();
    EXPECT_THAT(sim.recorder.take(), ElementsAre("interstitial ready", "interstitial opened",
                                                 "interstitial show succeeded", "interstitial closed"));
    EXPECT_FALSE(sim.network.isInterstitialReady());
}

TEST(SimulatedAdNetwork, NoFillNothingToShowAndFailedShowsRaiseTheirErrors) {
    TestRun run;
    Simulated sim(run);
    sim.network.setFillRate(0);
    sim.network.setLoadLatency(0);
    sim.network.loadInterstitial();
    sim.network.loadRewardedVideo();
    sim.network.loadBanner(sim.network.standardBannerSize(), kAdPositionTop);
    run.frame();
    EXPECT_THAT(sim.recorder.take(), ElementsAre("interstitial load failed:509", "banner load failed:509"));
    sim.network.showInterstitial();
    sim.network.showRewardedVideo();
    run.frame();
    EXPECT_THAT(sim.recorder.take(), ElementsAre("interstitial show failed:520", "rewarded video show failed:520"));

    sim.network.setFillRate(1);
    sim.network.setFailShow(true);
    sim.network.loadInterstitial();
    run.frame();
    sim.network.showInterstitial();
    run.frame();
    EXPECT_THAT(sim.recorder.take(), ElementsAre("interstitial ready", "interstitial show failed:521"));
    EXPECT_EQ(sim.network.showing(), SimulatedAdNetwork::Showing::None);
}

TEST(SimulatedAdNetwork, LoadsBeforeInitAndBadPositionsFail) {
    TestRun run;
    SimulatedAdNetwork network(1);
    Recorder recorder(network);
    AdSdk::install(&network);
    network.loadInterstitial();
    run.frame();
    EXPECT_THAT(recorder.take(), ElementsAre("interstitial load failed:508"));
    network.init("key");
    network.loadBanner(network.standardBannerSize(), 3);
    run.frame();
    EXPECT_THAT(recorder.take(), ElementsAre("banner load failed:522"));
}

TEST(SimulatedAdNetwork, BannerIsHiddenUntilDisplayedAndTheAdaptiveSizeFollowsTheScreen) {
    TestRun run;
    run.platform.setScreen(1080, 1920);
    Simulated sim(run);
    AdBannerSize size = sim.network.adaptiveBannerSize();
    size.adaptive = true;
    sim.network.loadBanner(size, kAdPositionTop);
    run.runFor(1.1);
    EXPECT_EQ(sim.network.banner(), SimulatedAdNetwork::BannerState::Hidden);
    EXPECT_EQ(sim.network.bannerPixels(), "1080x50");
    sim.network.displayBanner();
    EXPECT_EQ(sim.network.banner(), SimulatedAdNetwork::BannerState::Showing);
    sim.network.hideBanner();
    EXPECT_EQ(sim.network.banner(), SimulatedAdNetwork::BannerState::Hidden);
    sim.network.destroyBanner();
    sim.network.displayBanner();
    EXPECT_EQ(sim.network.banner(), SimulatedAdNetwork::BannerState::None);
}

TEST(SimulatedAdNetwork, OutOfRangeSettingsAreRefused) {
    TestRun run;
    SimulatedAdNetwork network(1);
    EXPECT_FALSE(network.setFillRate(1.5));
    EXPECT_FALSE(network.setFillRate(-0.1));
    EXPECT_FALSE(network.setLoadLatency(-1));
    EXPECT_FALSE(network.setVideoLength(0));
    EXPECT_FALSE(network.setShowFailureRate(2));
    EXPECT_EQ(network.settings().fillRate, 1.0);
    EXPECT_EQ(network.settings().loadLatency, 1.0);
    EXPECT_TRUE(run.logged("a fill rate is between 0 and 1, not 1.5"));
}

// The fills of forty loads at a fill rate of one half, as a string of 1s and 0s.
std::string fillPattern(std::uint64_t seed) {
    TestRun run;
    Simulated sim(run, seed);
    sim.network.setFillRate(0.5);
    sim.network.setLoadLatency(0);
    std::string pattern;
    for (int i = 0; i < 40; ++i) {
        sim.network.loadInterstitial();
        run.frame();
        pattern += sim.network.isInterstitialReady() ? '1' : '0';
        if (sim.network.isInterstitialReady()) {
            sim.network.showInterstitial();
            sim.network.finish();
        }
    }
    return pattern;
}

TEST(SimulatedAdNetwork, ChanceIsReproducedBySeed) {
    EXPECT_EQ(fillPattern(11), fillPattern(11));
    EXPECT_NE(fillPattern(11), fillPattern(12));
    const std::string p = fillPattern(11);
    EXPECT_NE(p.find('0'), std::string::npos);
    EXPECT_NE(p.find('1'), std::string::npos);
}

}  // namespace
}  // namespace bg
