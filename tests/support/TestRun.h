#pragma once
// One game run for a test: a play (app/OpenPlay.h, the same modules and set-up the program uses)
// with a world, the headless platform (screen, quality, device, network, browser,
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
#include "app/OpenPlay.h"
#include "core/Prefs.h"
#include "core/Run.h"
#include "core/World.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/TestLog.h"

namespace bg::test {

class TestRun : private PlayBackend {
public:
    // `registerTypes` adds the caller's own types (its folder's register function).
    explicit TestRun(void (*registerTypes)() = nullptr);
    // A play of `content` (which must outlive it), its scene `scene` opened (-1: none); whether it
    // opened is in openError().
    TestRun(Content& content, int scene);
    ~TestRun() override;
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

    const std::string& dataFolder() const { return play_->run().dataFolder(); }
    // The run behind the fixture: for what a test installs itself (run().atEnd, run().keep).
    Run& run() { return play_->run(); }
    // Why the play could not be opened (its first scene did not open); empty when it opened.
    const std::string& openError() const { return openError_; }

    MemoryPreferenceStore prefs;
    ScriptedAnalyticsSdk analytics;
    mutable ScopedLogCapture log;
    ScriptedAdSdk ads;  // installed; a test may install another SDK over it
    HeadlessPlatform platform;

private:
    // The tests' backend: the headless platform, the scripted SDKs above.
    bool install(Run& run, Content* content, std::string& error, int& code) override;
    void attach(World& world) override { platform.attach(&world); }

    std::string openError_;
    std::unique_ptr<Play> play_;  // after what it uses, so that it ends first

public:
    World& world;
};

}  // namespace bg::test
