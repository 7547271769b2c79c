#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../ads/AdsFixture.h"
#include "ads/CheckInternetConnectivity.h"
#include "ads/SimulatedAdNetwork.h"
#include "core/SceneObject.h"
#include "rewards/RewardVideoAdCaller.h"
#include "rewards/WatchRewardedVideoAd.h"

namespace bg {
namespace {

using test::AdsObject;
using test::TestRun;

// A reward button: its caller counts the two outcomes.
struct Button {
    Button(TestRun& run, const std::string& name, int reward = 1) {
        object = run.world.createObject(name);
        caller = object->addComponent<RewardVideoAdCaller>();
        caller->RewardInteger = reward;
        caller->OnWatchVideoSuccess.addListener([this] { ++successes; });
        caller->OnWatchVideoFailed.addListener([this] { ++failures; });
    }
    SceneObject* object;
    RewardVideoAdCaller* caller;
    int successes = 0;
    int failures = 0;
};

// The persistent ads object with the broker and the checker, on the simulated network.
struct RewardedPath {
    explicit RewardedPath(TestRun& run) : run(run), network(5), ads(run) {
        AdSdk::install(&network);
        ads.bootstrap->setEnabled(false);  // handlers move to the network just installed
        ads.bootstrap->setEnabled(true);
        ads.object->addComponent<WatchRewardedVideoAd>();
        ads.object->addComponent<CheckInternetConnectivity>()->address = "192.0.2.53";
        ads.bootstrap->CallAds();
        run.runFor(1.5);  // everything loaded
    }
    TestRun& run;
    SimulatedAdNetwork network;
    AdsObject ads;
};

TEST(RewardedVideo, AWatchedVideoRaisesSuccessOnTheRequester) {
    TestRun run;
    RewardedPath path(run);
    Button button(run, "Extra time", 0);
    button.caller->CallRewardedVideo();
    run.runFor(0.5);
    EXPECT_EQ(path.network.showing(), SimulatedAdNetwork::Showing::Rewarded);
    path.network.finish();
    run.frame();
    EXPECT_EQ(button.successes, 1);
    EXPECT_EQ(button.failures, 0);
    EXPECT_TRUE(run.logged("Set rewarded here for index 0"));
}

TEST(RewardedVideo, ALeftVideoEndsWithNoOutcomeAtAll) {
    TestRun run;
    RewardedPath path(run);
    Button button(run, "Extra time");
    button.caller->CallRewardedVideo();
    run.runFor(0.5);
    path.network.leave();
    run.runFor(2);
    EXPECT_EQ(button.successes, 0);
    EXPECT_EQ(button.failures, 0);
}

TEST(RewardedVideo, RewardIntegerOtherThanZeroLogsNothing) {
    TestRun run;
    RewardedPath path(run);
    Button button(run, "Coins", 1);
    button.caller->CallRewardedVideo();
    run.runFor(0.5);
    path.network.finish();
    run.frame();
    EXPECT_EQ(button.successes, 1);
    EXPECT_FALSE(run.logged("Set rewarded here"));
}

TEST(RewardedVideo, TheRewardGoesToTheLastRequester) {
    TestRun run;
    RewardedPath path(run);
    Button first(run, "First");
    Button second(run, "Second");
    first.caller->CallRewardedVideo();
    run.runFor(0.5);
    second.caller->CallRewardedVideo();  // the video is on screen: nothing new to show
    run.runFor(0.5);
    path.network.finish();
    run.frame();
    EXPECT_EQ(first.successes, 0);
    EXPECT_EQ(second.successes, 1);
    run.runFor(0.5);  // the video held the game, and with it the second request's connectivity check
    EXPECT_EQ(second.failures, 1);  // its own request found no video available
}

TEST(RewardedVideo, TheRewardIsDroppedWhenTheRequesterWasDestroyed) {
    TestRun run;
    RewardedPath path(run);
    auto* button = new Button(run, "Button");
    button->caller->CallRewardedVideo();
    run.runFor(0.5);
    run.world.destroy(button->object);
    run.frame();
    delete button;
    path.network.finish();
    run.frame();
    EXPECT_FALSE(run.logged("VideoWatches"));
    EXPECT_EQ(run.log->count(LogLevel::Error), 0u);
}

TEST(RewardedVideo, NoNetworkFailsAtTheCallerWithItsLogLine) {
    TestRun run;
    RewardedPath path(run);
    Button button(run, "Button");
    run.platform.setReachability(Reachability::NotReachable);
    button.caller->CallRewardedVideo();
    EXPECT_EQ(button.failures, 1);
    EXPECT_TRUE(run.logged("No, Network Available"));
    EXPECT_TRUE(WatchRewardedVideoAd::callBackObject.empty());  // the broker was never reached
    EXPECT_TRUE(run.platform.network().pingedAddresses().empty());
}

TEST(RewardedVideo, ASlowPingOrNoVideoFailsThroughTheMessage) {
    struct Case {
        const char* name;
        int pingMs;
        bool videoLoaded;
    };
    for (Case c : {Case{"slow ping", 120, true}, Case{"no video", 30, false}}) {
        SCOPED_TRACE(c.name);
        TestRun run;
        RewardedPath path(run);
        if (!c.videoLoaded) {
            path.network.showRewardedVideo();
            path.network.setLoadLatency(1000);
            path.network.leave();
            run.frame();
        }
        run.platform.setPingMs(c.pingMs);
        Button button(run, "Button");
        button.caller->CallRewardedVideo();
        run.runFor(1);
        EXPECT_EQ(button.failures, 1);
        EXPECT_EQ(button.successes, 0);
    }
}

TEST(RewardedVideo, ABusyCheckDropsTheSecondRequest) {
    TestRun run;
    RewardedPath path(run);
    run.platform.setPingMs(std::nullopt);  // the first check waits for its time-out
    Button first(run, "First");
    Button second(run, "Second");
    first.caller->CallRewardedVideo();
    second.caller->CallRewardedVideo();
    run.runFor(4);
    EXPECT_EQ(first.failures, 0);  // the message goes to the last requester
    EXPECT_EQ(second.failures, 1);
    EXPECT_EQ(run.platform.network().pingedAddresses().size(), 1u);
}

TEST(RewardedVideo, MissingBrokerIsLoggedAndNothingIsRaised) {
    TestRun run;
    Button button(run, "Button");
    button.caller->CallRewardedVideo();
    EXPECT_EQ(button.failures, 0);
    EXPECT_TRUE(run.logged("RewardVideoAdCaller.CallRewardedVideo: empty reference"));
}

}  // namespace
}  // namespace bg
