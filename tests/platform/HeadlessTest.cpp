#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/models/Audio.h"
#include "core/Services.h"
#include "core/World.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/TestLog.h"

namespace bg {
namespace {

TEST(HeadlessPlatform, InstallsItsFakesAndRestoresDefaultsWhenGone) {
    {
        HeadlessPlatform platform;
        platform.setSystemMemoryMB(3072);
        platform.setScreen(1080, 2340);
        platform.setSafeArea(0, 80, 1080, 2180);
        EXPECT_EQ(Services::device().systemMemoryMB(), 3072);
        EXPECT_EQ(Services::device().platform(), PlatformKind::Headless);
        EXPECT_EQ(Services::screen().currentResolution(), (Resolution{1080, 2340}));
        EXPECT_EQ(Services::screen().safeArea(), (ScreenRect{0, 80, 1080, 2180}));
        EXPECT_EQ(Audio::device(), &platform.audio());
        Services::browser().openUrl("https://example.invalid/store");
        Services::application().quit();
        EXPECT_EQ(platform.openedUrls(), std::vector<std::string>{"https://example.invalid/store"});
        EXPECT_TRUE(platform.quitRequested());
    }
    EXPECT_EQ(Services::device().platform(), PlatformKind::Desktop);
    EXPECT_EQ(Audio::device(), nullptr);
}

TEST(HeadlessPlatform, ScreenRecordsResolutionChangesAndSafeAreaFollowsThemUntilSet) {
    HeadlessPlatform platform;
    platform.setScreen(1920, 1080);
    Services::screen().setResolution(1728, 972, false);
    Services::screen().setResolution(-1, 972, false);  // refused, not recorded
    EXPECT_EQ(platform.screen().resolutionChanges(),
              (std::vector<HeadlessScreen::ResolutionChange>{{1728, 972, false}}));
    EXPECT_EQ(Services::screen().currentResolution(), (Resolution{1920, 1080}));
    EXPECT_EQ(Services::screen().safeArea(), (ScreenRect{0, 0, 1728, 972}));
}

// The frame after which a ping started before frame 1 is done, or nullopt for never.
TEST(HeadlessPlatform, PingsAnswerAfterTheirLatencyOfRealTime) {
    struct Case {
        const char* name;
        std::optional<int> ms;
        Reachability reach;
        double frameTime;
        double timeScale;
        std::optional<int> doneAfterFrame;
    };
    const Case cases[] = {
        {"119 ms at 60 fps", 119, Reachability::LocalNetwork, 1.0 / 60, 1.0, 8},
        {"120 ms on carrier data", 120, Reachability::CarrierData, 1.0 / 60, 1.0, 8},
        {"0 ms still takes a frame", 0, Reachability::LocalNetwork, 1.0 / 60, 1.0, 1},
        {"real time, not scaled", 50, Reachability::LocalNetwork, 0.01, 0.01, 5},
        {"no answer", std::nullopt, Reachability::LocalNetwork, 1.0 / 60, 1.0, std::nullopt},
        {"not reachable", 30, Reachability::NotReachable, 1.0 / 60, 1.0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.setTimeScale(c.timeScale);
        HeadlessPlatform platform(&world);
        platform.setPingMs(c.ms);
        platform.setReachability(c.reach);
        auto ping = Services::network().ping("192.0.2.1");
        EXPECT_FALSE(ping->isDone());
        HeadlessDriver driver(world, c.frameTime);
        std::optional<int> doneAfter;
        for (int frame = 1; frame <= 200 && !doneAfter; ++frame) {
            driver.run(1);
            if (ping->isDone()) doneAfter = frame;
        }
        EXPECT_EQ(doneAfter, c.doneAfterFrame);
        EXPECT_EQ(ping->timeMs(), c.doneAfterFrame ? *c.ms : -1);
        EXPECT_EQ(platform.network().pingedAddresses(), std::vector<std::string>{"192.0.2.1"});
    }
}

std::vector<std::string>* journal = nullptr;

class Ticker : public Component {
public:
    void update() override {
        journal->push_back(std::to_string(world().time().frameCount) + "@" + std::to_string(world().time().time));
        if (quitAt && world().time().frameCount == quitAt) Services::application().quit();
    }
    Routine waiter() {
        co_await wait::seconds(0.25);
        journal->push_back("waited@" + std::to_string(world().time().frameCount));
    }
    std::int64_t quitAt = 0;
};

std::vector<std::string> tickRun(double frameTime, double seconds) {
    std::vector<std::string> j;
    journal = &j;
    World world;
    auto* t = world.createObject("T")->addComponent<Ticker>();
    t->startRoutine(t->waiter(), "waiter");
    HeadlessDriver driver(world, frameTime);
    int ran = driver.runSeconds(seconds);
    j.push_back("ran " + std::to_string(ran) + " frames, real time " + std::to_string(world.time().realTime));
    journal = nullptr;
    return j;
}

TEST(HeadlessDriver, RunsTheSameFramesEveryTime) {
    std::vector<std::string> first = tickRun(1.0 / 60, 1.0);
    EXPECT_EQ(first, tickRun(1.0 / 60, 1.0));
    EXPECT_EQ(first.back(), "ran 60 frames, real time 1.000000");
    EXPECT_NE(std::find(first.begin(), first.end(), "waited@15"), first.end());
    EXPECT_EQ(tickRun(0.1, 0.25).back(), "ran 3 frames, real time 0.300000");
}

TEST(HeadlessDriver, StopsAfterTheFrameThatAsksToQuit) {
    std::vector<std::string> j;
    journal = &j;
    World world;
    HeadlessPlatform platform(&world);
    world.createObject("T")->addComponent<Ticker>()->quitAt = 3;
    HeadlessDriver driver(world);
    EXPECT_EQ(driver.run(10), 3);
    EXPECT_EQ(driver.run(2), 2);  // a quit from before the run does not stop it
    journal = nullptr;
}

TEST(HeadlessDriver, RefusesABadFrameTime) {
    test::ScopedLogCapture capture;
    World world;
    HeadlessDriver driver(world, 0.0);
    EXPECT_TRUE(capture->contains(LogLevel::Error, "Frame time"));
    EXPECT_DOUBLE_EQ(driver.frameTime(), 1.0 / 60);
}

TEST(HeadlessAudioDevice, RecordsPlaysAndStops) {
    World world;
    HeadlessPlatform platform(&world);
    auto* source = world.createObject("Music")->addComponent<AudioSource>();
    source->clip = std::make_shared<AudioClip>("theme", 10.0);
    source->loop = true;
    source->play();
    source->setVolume(0.5f);
    world.destroy(&source->object());
    world.frame(1.0 / 60);
    const auto& calls = platform.audio().calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, HeadlessAudioDevice::Kind::Play);
    EXPECT_EQ(calls[0].clip, "theme");
    EXPECT_TRUE(calls[0].loop);
    EXPECT_EQ(calls[1].kind, HeadlessAudioDevice::Kind::Changed);
    EXPECT_FLOAT_EQ(calls[1].volume, 0.5f);
    EXPECT_EQ(calls[2].kind, HeadlessAudioDevice::Kind::Stop);  // disabled on destruction
    EXPECT_EQ(calls[2].object, "Music");
    EXPECT_EQ(platform.audio().playCount("theme"), 1);
}

}  // namespace
}  // namespace bg
