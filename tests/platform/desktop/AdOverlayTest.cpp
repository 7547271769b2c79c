// The window's view of the simulated ad network: what the overlay shows, and that its close
// button raises what `ad finish` / `ad leave` raise in a headless run.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/SimulatedAdNetwork.h"
#include "app/PlayAds.h"
#include "core/Services.h"
#include "support/TestRun.h"

namespace bg {
namespace {

using ::testing::ElementsAre;

// The network in a test run with every event it hands out recorded by name.
struct Overlaid {
    Overlaid() : network(5), overlay(network) {
        AdSdk::install(&network);
        for (std::size_t i = 0; i < kAdEventCount; ++i)
            network.setHandler(static_cast<AdEvent>(i), [this](const AdEventRecord& e) {
                seen.push_back(std::string(toString(e.event)));
            }, this);
        network.init("key");
        network.setLoadLatency(0.1);
    }
    // Frames of the run, the overlay told the same time the window's loop tells it.
    void seconds(double s) {
        for (int i = 0; i < int(s * 60 + 0.5); ++i) {
            run.frame();
            overlay.tick(1.0 / 60);
        }
    }
    std::vector<std::string> take() { return std::exchange(seen, {}); }

    test::TestRun run;
    SimulatedAdNetwork network;
    SimulatedAdOverlay overlay;
    std::vector<std::string> seen;
};

TEST(SimulatedAdOverlay, InterstitialClosesOnlyAfterItsDelayAndRaisesClosed) {
    Overlaid o;
    o.network.loadInterstitial();
    o.seconds(0.2);
    o.network.showInterstitial();
    o.seconds(0.1);
    o.take();
    AdOverlayState s = o.overlay.overlayState();
    EXPECT_EQ(s.showing, AdShowing::Interstitial);
    EXPECT_LT(s.secondsShown, s.closableAfter);
    o.overlay.closePressed();  // no button yet: nothing happens
    o.seconds(0.1);
    EXPECT_EQ(o.network.showing(), SimulatedAdNetwork::Showing::Interstitial);
    EXPECT_TRUE(o.take().empty());

    o.seconds(SimulatedAdOverlay::kInterstitialCloseDelay);
    EXPECT_GE(o.overlay.overlayState().secondsShown, SimulatedAdOverlay::kInterstitialCloseDelay);
    o.overlay.closePressed();
    o.seconds(0.05);
    EXPECT_EQ(o.overlay.overlayState().showing, AdShowing::None);
    EXPECT_THAT(o.take(), ElementsAre("interstitial closed"));
}

TEST(SimulatedAdOverlay, RewardedVideoCountsDownAndAnEarlyCloseForfeitsTheReward) {
    Overlaid o;
    o.network.setVideoLength(4);
    o.network.loadRewardedVideo();
    o.seconds(0.2);
    o.network.showRewardedVideo();
    o.seconds(1.0);
    o.take();
    AdOverlayState s = o.overlay.overlayState();
    EXPECT_EQ(s.showing, AdShowing::RewardedVideo);
    EXPECT_DOUBLE_EQ(s.rewardAfter, 4.0);
    EXPECT_NEAR(s.secondsShown, 1.0, 0.05);
    o.overlay.closePressed();
    o.seconds(0.05);
    EXPECT_THAT(o.take(), ElementsAre("rewarded video closed"));  // as `ad leave`: no reward

    // Watched to the end, the network closes it itself with the reward.
    o.seconds(0.3);  // the next video loads on its own
    o.network.showRewardedVideo();
    o.seconds(4.2);
    std::vector<std::string> events = o.take();
    EXPECT_NE(std::find(events.begin(), events.end(), "rewarded video rewarded"), events.end());
    EXPECT_EQ(o.overlay.overlayState().showing, AdShowing::None);
}

TEST(SimulatedAdOverlay, BannerStripAtItsPositionAndSizeAndTheSettingsReachTheNetwork) {
    Overlaid o;
    const int w = Services::screen().width(), h = Services::screen().height();
    struct Case {
        AdBannerSize size;
        int position;
        float width, y;
    };
    for (const Case& c : {Case{o.network.standardBannerSize(), kAdPositionBottom, 320, 0},
                          Case{o.network.adaptiveBannerSize(), kAdPositionTop, float(w), float(h - 50)}}) {
        o.network.destroyBanner();
        EXPECT_FALSE(o.overlay.overlayState().bannerShown);
        o.network.loadBanner(c.size, c.position);
        o.seconds(0.2);
        EXPECT_FALSE(o.overlay.overlayState().bannerShown);  // loaded but hidden until displayed
        o.network.displayBanner();
        AdOverlayState s = o.overlay.overlayState();
        ASSERT_TRUE(s.bannerShown);
        EXPECT_FLOAT_EQ(s.banner.width, c.width);
        EXPECT_FLOAT_EQ(s.banner.height, 50);
        EXPECT_FLOAT_EQ(s.banner.y, c.y);
        EXPECT_FLOAT_EQ(s.banner.x, (float(w) - c.width) / 2);
    }

    o.overlay.setSettings({0.25f, 2.0f});
    EXPECT_DOUBLE_EQ(o.network.settings().fillRate, 0.25);
    EXPECT_DOUBLE_EQ(o.network.settings().loadLatency, 2.0);
    EXPECT_FLOAT_EQ(o.overlay.settings().fillRate, 0.25f);
}

}  // namespace
}  // namespace bg
