#pragma once
// One game run for a test: a run of the game's modules (core/Run.h, the same list the program
// uses) with a world, the headless platform (screen, quality, device, network, browser,
// application, a recording audio device), a memory preference store, a scripted analytics SDK, a
// scripted ad SDK (its events handed out before each frame's updates), a fresh data folder, the
// log captured, and the game's types registered. The run puts everything back when it ends, so
// the next test starts clean.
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
#include "core/Run.h"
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

    const std::string& dataFolder() const { return run_.dataFolder(); }
    // The run behind the fixture: for what a test installs itself (run().atEnd, run().keep).
    Run& run() { return run_; }

    MemoryPreferenceStore prefs;
    ScriptedAnalyticsSdk analytics;
    mutable ScopedLogCapture log;
    ScriptedAdSdk ads;  // installed; a test may install another SDK over it

private:
    Run run_;  // after what it uses, so that it ends first

public:
    World& world;
    HeadlessPlatform platform;
};

}  // namespace bg::test
