#pragma once
// One game run for a test: a world with the headless platform (screen, quality, device, network,
// browser, application, a recording audio device), a memory preference store, a scripted analytics
// SDK, a scripted ad SDK whose events the world hands out before each frame's updates, a fresh
// data folder, the log captured, and the game's types registered. Everything it
// installs is put back when it ends, so the next test starts clean.
//
//   test::TestRun run;
//   SceneObject* o = run.world.createObject("Manager");
//   run.frames(60);                 // one second at 60 frames per second
//   EXPECT_TRUE(run.logged("Mediation_Interstitial_Requested"));
#include <memory>
#include <string>
#include <string_view>

#include "ads/AdSdk.h"
#include "ads/ScriptedAdSdk.h"
#include "analytics/ScriptedAnalyticsSdk.h"
#include "core/Prefs.h"
#include "core/World.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/TestLog.h"

namespace bg::test {

class TestRun {
public:
    // `registerTypes` adds the caller's own types (its folder's register function).
    explicit TestRun(void (*registerTypes)() = nullptr);
    ~TestRun();
    TestRun(const TestRun&) = delete;
    TestRun& operator=(const TestRun&) = delete;

    void frame(double seconds = 1.0 / 60) { world.frame(seconds); }
    void frames(int count, double seconds = 1.0 / 60) {
        for (int i = 0; i < count; ++i) world.frame(seconds);
    }
    // Whole frames until `seconds` of real time have passed.
    void runFor(double seconds, double frameTime = 1.0 / 60);

    // Whether any log line (of any level) contains `text`.
    bool logged(std::string_view text) const;
    int loggedCount(std::string_view text) const;

    const std::string& dataFolder() const { return folder_; }

    MemoryPreferenceStore prefs;
    ScriptedAnalyticsSdk analytics;
    mutable ScopedLogCapture log;
    World world;
    HeadlessPlatform platform{&world};
    ScriptedAdSdk ads;  // installed; a test may install another SDK over it
    AdEventPump adEvents{world};

private:
    std::string folder_;
    std::string previousFolder_;
};

}  // namespace bg::test
