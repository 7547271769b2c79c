/*
 * Checks how graphics quality, frame-rate target and resolution follow the device's memory,
 * display and measured frame rate, how anchors follow the safe area, and how a log switch outlives
 * its scene. Each run simulates the platform and advances frames by chosen durations, so the frame
 * rate is an input: frames of 0.1 s read as 10 per second. Preferences link one adjuster's life to
 * the next, so a second adjuster in the same run stands for a later scene or launch. The adjuster
 * reads the display as soon as it is activated, so the simulated screen has to be set first.
 */
#include <gtest/gtest.h>

#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/base/Log.h"
#include "core/models/Widgets.h"
#include "device/DisableLogs.h"
#include "device/QualitySettingsAdjuster.h"
#include "device/SafeAera.h"
#include "progress/PrefKeys.h"
#include "support/TestRun.h"

namespace bg {
namespace {

using Scene = QualitySettingsAdjuster::SceneType;
using Change = HeadlessScreen::ResolutionChange;

// Fields set while inactive, as a scene load does.
QualitySettingsAdjuster& adjuster(test::TestRun& run, Scene scene, float lowSeconds = 4.0f) {
    SceneObject* o = run.world.createObject("Quality");
    o->setActive(false);
    auto* q = o->addComponent<QualitySettingsAdjuster>();
    q->thisSceneType = scene;
    q->timerForFPS_Low = lowSeconds;
    // Start-up work happens inside this call, with no frame needed: callers look at stored
    // preferences and resolution changes right after the helper returns. Both fields must be set
    // by then, because the scene type already decides whether the native or a stored reduced size
    // applies.
    o->setActive(true);
    return *q;
}

// The upper limit belongs to the lower band: 2048 MB is still Low and 2049 is Medium, 6144 is High
// and 6145 VeryHigh.
TEST(QualitySettingsAdjuster, QualityLevelAndFrameRateByMemory) {
    struct Case {
        int memoryMB, level, fps;
        const char* log;
    };
    for (const Case& c : std::vector<Case>{{1024, 1, 30, "Low"},
                                           {2048, 1, 30, "Low"},
                                           {2049, 2, 30, "Medium"},
                                           {4096, 2, 30, "Medium"},
                                           {6144, 3, 40, "High"},
                                           {6145, 4, 60, "VeryHigh"}}) {
        test::TestRun run;
        run.platform.setSystemMemoryMB(c.memoryMB);
        adjuster(run, Scene::Mainmenu);
        run.frame();
        EXPECT_EQ(run.platform.quality().qualityLevel(), c.level) << c.memoryMB;
        EXPECT_EQ(run.platform.quality().targetFrameRate(), c.fps) << c.memoryMB;
        EXPECT_EQ(run.platform.quality().vSyncCount(), 0);
        // The physics step stays at 0.0334 s, about 30 steps a second, even in the band that
        // targets 60 frames.
        EXPECT_DOUBLE_EQ(run.world.time().fixedDeltaTime, 0.0334);
        EXPECT_TRUE(run.logged(std::string("Graphic Quality is ") + c.log + "\0")) << c.memoryMB;
        // The shorter text matches the message of any band, so choosing a second level in the same
        // run would fail here.
        EXPECT_EQ(run.loggedCount("Graphic Quality is"), 1);
    }
}

TEST(QualitySettingsAdjuster, FirstLaunchRecordsTheNativeResolutionOnce) {
    test::TestRun run;
    run.platform.setScreen(1080, 2340);
    adjuster(run, Scene::Mainmenu);
    EXPECT_EQ(Prefs::getInt(keys::OriginalResolutionWidth, 0), 1080);
    EXPECT_EQ(Prefs::getInt(keys::OriginalResolutionHeight, 0), 2340);
    EXPECT_EQ(Prefs::getInt(keys::GotOriginals, 0), 1);
    // A menu scene sets the native resolution on creation.
    EXPECT_EQ(run.platform.screen().resolutionChanges().back(), (Change{1080, 2340, false}));
    // Later creations read it back, whatever the display says now.
    run.platform.setScreen(800, 600);
    // The display now differs from the stored size on purpose: an adjuster that measured again
    // would report 800 and overwrite the stored 1080, and later reductions would start from the
    // wrong base.
    QualitySettingsAdjuster& again = adjuster(run, Scene::Mainmenu);
    EXPECT_EQ(again.screenWidth, 1080.0f);
    EXPECT_EQ(Prefs::getInt(keys::OriginalResolutionWidth, 0), 1080);
}

// Low frame rate all along in a gameplay scene: one step every timerForFPS_Low seconds.
TEST(QualitySettingsAdjuster, ResolutionStepsFromTheNativeSize) {
    struct Case {
        int width, height;
        std::vector<Change> steps;
    };
    // Each size is a share of the native one, not of the step before: 1920 goes to 90, 80, 70 and
    // 60 percent, which is 1728, 1536, 1344 and 1152. Multiplying step by step would give about
    // 1382 at the second.
    const std::vector<Case> cases = {
        {1920, 1080, {{1728, 972, false}, {1536, 864, false}, {1344, 756, false}, {1152, 648, false}}},
        {1280, 720, {{1152, 648, false}, {1024, 576, false}, {896, 504, false}, {768, 432, false}}},
    };
    for (const Case& c : cases) {
        test::TestRun run;
        run.platform.setScreen(c.width, c.height);
        QualitySettingsAdjuster& q = adjuster(run, Scene::Gameplay, 1.0f);
        // Creation may already have set a resolution, so the steps are counted from here.
        const std::size_t before = run.platform.screen().resolutionChanges().size();
        // From the second step on the stored counter is one behind the live one: after step two
        // q.counter is 2 and the preference 1.
        const int storedCounters[] = {1, 1, 2, 3};
        for (int step = 0; step < 4; ++step) {
            run.runFor(1.0, 0.1);  // 10 frames per second
            auto& changes = run.platform.screen().resolutionChanges();
            // One second at a low rate fills the 1 s timer once, hence one change per pass. The
            // check is fatal because the lines below take the newest entry to be this step's.
            ASSERT_EQ(changes.size(), before + step + 1) << c.width << " step " << step;
            EXPECT_EQ(changes.back(), c.steps[step]) << c.width << " step " << step;
            EXPECT_EQ(Prefs::getInt(keys::ScreenResolutionWidth, 0), c.steps[step].width);
            EXPECT_EQ(Prefs::getInt(keys::ScreenResolutionHeight, 0), c.steps[step].height);
            EXPECT_EQ(Prefs::getInt(keys::ScreenResolutionCounter, -1), storedCounters[step]);
            EXPECT_EQ(q.counter, step + 1);
        }
        // All steps done: low rates go on resetting the timer and change nothing.
        run.runFor(3.0, 0.1);
        EXPECT_EQ(run.platform.screen().resolutionChanges().size(), before + 4);
        EXPECT_LT(q.timer, 1.0f);
    }
}

TEST(QualitySettingsAdjuster, MenuSceneNeverLowersTheResolution) {
    test::TestRun run;
    QualitySettingsAdjuster& q = adjuster(run, Scene::Mainmenu, 1.0f);
    const std::size_t before = run.platform.screen().resolutionChanges().size();
    run.runFor(10.0, 0.1);
    // Shows that the run really was slow; otherwise the unchanged resolution could just mean that
    // no low rate was measured.
    EXPECT_LT(q.currentFrameRate, 20.0f);
    EXPECT_EQ(run.platform.screen().resolutionChanges().size(), before);
    EXPECT_EQ(q.timer, 0.0f);
}

// The timer keeps its value while the rate is good and goes on from there.
TEST(QualitySettingsAdjuster, LowThenNormalThenLowContinuesTheTimer) {
    test::TestRun run;
    // The limit of 100 s is far above the 11 s this test runs, so no resolution step resets the
    // timer midway.
    QualitySettingsAdjuster& q = adjuster(run, Scene::Gameplay, 100.0f);
    run.runFor(3.0, 0.1);
    const float afterLow = q.timer;
    // The tolerance is a little over one 0.1 s frame.
    EXPECT_NEAR(afterLow, 3.0f, 0.11f);
    run.runFor(1.0, 0.1);   // the reading of that interval is still low
    run.runFor(3.0, 1.0 / 60);
    const float afterNormal = q.timer;
    EXPECT_GE(afterNormal, afterLow);
    run.runFor(1.0, 1.0 / 60);
    EXPECT_FLOAT_EQ(q.timer, afterNormal);  // good readings leave it alone
    // The first low interval still reads normal at its start; from its end the timer grows again.
    run.runFor(3.0, 0.1);
    // Three slow seconds add less than 3 because the first interval does not count; 1.5 leaves
    // room for that.
    EXPECT_GT(q.timer, afterNormal + 1.5f);
}

// A gameplay scene starts at the stored reduced size and counter; a stored counter repeats its
// factor at the first step; QualityChange goes back to native and the next step is 90 % again.
TEST(QualitySettingsAdjuster, StoredStepsAndQualityChange) {
    test::TestRun run;
    run.platform.setScreen(1920, 1080);
    {
        // The block ends the reference's life together with the destroyed component, so the code
        // below can only use the second adjuster.
        QualitySettingsAdjuster& q = adjuster(run, Scene::Gameplay, 1.0f);
        run.runFor(2.0, 0.1);
        EXPECT_EQ(q.counter, 2);
        run.world.destroy(&q.object());
        run.frame();
    }
    QualitySettingsAdjuster& q = adjuster(run, Scene::Gameplay, 1.0f);
    EXPECT_EQ(run.platform.screen().resolutionChanges().back(), (Change{1536, 864, false}));
    EXPECT_EQ(q.counter, 1);  // stored 1 after two steps
    run.runFor(1.0, 0.1);
    // Counter 1 selects 80 percent of native, and 0.8 x 1920 = 1536 is the size already in use, so
    // this step leaves the picture as it was.
    EXPECT_EQ(run.platform.screen().resolutionChanges().back(), (Change{1536, 864, false}));
    q.QualityChange();
    EXPECT_EQ(run.platform.screen().resolutionChanges().back(), (Change{1920, 1080, false}));
    EXPECT_FALSE(Prefs::hasKey(keys::ScreenResolutionWidth));
    EXPECT_FALSE(Prefs::hasKey(keys::ScreenResolutionCounter));
    // The height outlives the reset. The fresh adjuster below still keeps the native size, so a
    // height without a width does not count as a stored reduction.
    EXPECT_TRUE(Prefs::hasKey(keys::ScreenResolutionHeight));
    EXPECT_EQ(q.counter, 0);
    EXPECT_EQ(q.timer, 0.0f);
    run.world.destroy(&q.object());
    run.frame();
    const std::size_t before = run.platform.screen().resolutionChanges().size();
    QualitySettingsAdjuster& fresh = adjuster(run, Scene::Gameplay, 1.0f);
    EXPECT_EQ(run.platform.screen().resolutionChanges().size(), before);  // native kept
    EXPECT_EQ(fresh.counter, 0);
    run.runFor(1.0, 0.1);
    EXPECT_EQ(run.platform.screen().resolutionChanges().back(), (Change{1728, 972, false}));
}

// At time scale 0.01 each sample is still the real rate, but intervals and the timer run in
// scaled time.
TEST(QualitySettingsAdjuster, TimeScaleKeepsTheRealRate) {
    test::TestRun run;
    QualitySettingsAdjuster& q = adjuster(run, Scene::Gameplay, 1.0f);
    run.frame(0.1);
    EXPECT_NEAR(q.currentFrameRate, 10.0f, 0.01f);
    run.world.setTimeScale(0.01);
    run.frame(0.1);
    // The running average is read because the interval, measured in scaled time, has not ended
    // yet. A rate taken from the scaled frame of 0.001 s would come out as 1000 instead of 10.
    EXPECT_NEAR(q.accum / static_cast<float>(q.frames), 10.0f, 0.01f);
    run.runFor(20.0, 0.1);
    EXPECT_EQ(q.counter, 0);  // 20 real seconds are 0.2 scaled seconds
}

TEST(SafeAera, AnchorsFollowTheSafeArea) {
    struct Case {
        const char* name;
        int width, height;
        ScreenRect safe;
        glm::vec2 min, max;
    };
    // Anchors are the safe edges divided by the screen size: for the notched screen 80 / 2340 =
    // 0.034188 at the bottom and (80 + 2180) / 2340 = 0.965812 at the top.
    const std::vector<Case> cases = {
        {"full screen", 1280, 720, {0, 0, 1280, 720}, {0, 0}, {1, 1}},
        {"notched", 1080, 2340, {0, 80, 1080, 2180}, {0, 0.034188f}, {1, 0.965812f}},
    };
    for (const Case& c : cases) {
        test::TestRun run;
        run.platform.setScreen(c.width, c.height);
        run.platform.setSafeArea(c.safe.x, c.safe.y, c.safe.width, c.safe.height);
        SceneObject* panel = run.world.createObject("Panel");
        auto* layout = panel->addComponent<RectLayout>();
        // A value that no row expects, so both the untouched state before the frame and the change
        // after it can be seen.
        layout->anchorMin = {0.3f, 0.3f};
        panel->addComponent<SafeAera>();
        EXPECT_EQ(layout->anchorMin.x, 0.3f) << "nothing happens before the first frame";
        run.frame();
        EXPECT_NEAR(layout->anchorMin.x, c.min.x, 1e-6) << c.name;
        EXPECT_NEAR(layout->anchorMin.y, c.min.y, 1e-6) << c.name;
        EXPECT_NEAR(layout->anchorMax.x, c.max.x, 1e-6) << c.name;
        EXPECT_NEAR(layout->anchorMax.y, c.max.y, 1e-6) << c.name;
    }
}

TEST(SafeAera, FollowsAResolutionChangeAndFaultsWithoutALayout) {
    test::TestRun run;
    run.platform.setScreen(1000, 1000);
    run.platform.setSafeArea(100, 0, 800, 1000);
    SceneObject* panel = run.world.createObject("Panel");
    auto* layout = panel->addComponent<RectLayout>();
    panel->addComponent<SafeAera>();
    run.frame();
    EXPECT_NEAR(layout->anchorMin.x, 0.1f, 1e-6);
    // The safe area keeps its left edge at 100 pixels while the width doubles, so the anchor moves
    // from 100 / 1000 to 100 / 2000.
    run.platform.screen().setResolution(2000, 1000, false);
    run.frame();
    EXPECT_NEAR(layout->anchorMin.x, 0.05f, 1e-6);

    run.world.createObject("Bare")->addComponent<SafeAera>();
    // Two frames raise the same fault twice: the first is logged, the second only counted.
    run.frames(2);
    // Once, then counted: the repeat is reported with the run's faults.
    EXPECT_EQ(run.loggedCount("SafeAera needs a RectLayout on Bare"), 1);
    run.world.reportRepeatedFaults();
    // The longer text is needed because the report line contains the plain message too, which
    // would now be found twice.
    EXPECT_EQ(run.loggedCount("SafeAera needs a RectLayout on Bare (1 more time, frame "), 1);
}

TEST(DisableLogs, SwitchLastsAcrossScenes) {
    test::TestRun run;
    int built = 0;
    // Scene A silences the log, B has no switch and must not undo that, and C's switch keeps its
    // default value, which turns logging on again.
    run.world.setBuildList({{"A", [&](World& w) { ++built; w.createObject("Switch")->addComponent<DisableLogs>()->ShowLogs = false; return true; }, {}},
                            {"B", [](World& w) { w.createObject("Other"); return true; }, {}},
                            {"C", [](World& w) { w.createObject("Switch")->addComponent<DisableLogs>(); return true; }, {}}});
    ASSERT_TRUE(run.world.openScene(0));
    run.frame();
    Log::info("silenced line");
    run.world.loadScene(1);
    run.frames(2);
    Log::info("still silenced");
    run.world.loadScene(2);
    run.frames(2);
    Log::info("heard again");
    // The log setting is shared by the whole process, so it is restored before the checks; a
    // failure here must not silence later tests.
    Log::setEnabled(true);
    EXPECT_FALSE(run.logged("silenced line"));
    EXPECT_FALSE(run.logged("still silenced"));
    EXPECT_TRUE(run.logged("heard again"));
    EXPECT_EQ(built, 1);
}

}  // namespace
}  // namespace bg
