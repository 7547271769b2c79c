#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "LifecycleJournal.h"
#include "support/TestLog.h"

namespace bg {
namespace {

class SceneCounter : public JournalProbe {
public:
    Routine count() {
        for (;;) {
            ++frames;
            co_await wait::nextFrame();
        }
    }
    int frames = 0;
};

// Three scenes of one probe each ("Menu" holds MenuRoot, ...), and one whose check fails.
class SceneLoading : public ::testing::Test {
protected:
    void SetUp() override { reset(); }

    // Back to a fresh world with the menu open, for tests that loop over cases.
    void reset() {
        world.clear();
        auto scene = [this](std::string name) {
            return SceneEntry{name,
                              [this, name](World& w) {
                                  ++builds;
                                  w.createObject(name + "Root")->addComponent<JournalProbe>();
                                  return true;
                              },
                              [this] {
                                  ++checks;
                                  return true;
                              }};
        };
        SceneEntry broken = scene("Broken");
        broken.check = [this] {
            ++failedChecks;
            Log::error("Broken.json: object \"Door\": unknown component type \"Dor\"");
            return false;
        };
        world.setBuildList({scene("Menu"), scene("Play"), scene("Shop"), broken});
        ASSERT_TRUE(world.openScene(0));
        world.frame(kFrame);
        j.take();
        builds = checks = failedChecks = 0;
    }

    std::vector<std::string> rootNames() const {
        std::vector<std::string> out;
        for (SceneObject* r : world.roots()) out.push_back(r->name());
        return out;
    }

    ScopedJournal j;
    World world;
    int builds = 0;
    int checks = 0;
    int failedChecks = 0;
};

TEST_F(SceneLoading, SynchronousLoadHappensAtTheEndOfTheFrame) {
    const std::function<bool(World&)> requests[] = {
        [](World& w) { return w.loadScene(1); },
        [](World& w) { return w.loadScene("Play"); },
    };
    for (const auto& request : requests) {
        reset();
        ASSERT_TRUE(request(world));
        EXPECT_EQ(world.activeSceneName(), "Menu");
        world.frame(kFrame);
        EXPECT_EQ(j.take(), (Lines{"MenuRoot:update", "MenuRoot:late", "MenuRoot:disable", "MenuRoot:destroy",
                                   "PlayRoot:create", "PlayRoot:enable"}));
        EXPECT_EQ(world.activeSceneName(), "Play");
        EXPECT_EQ(world.activeSceneIndex(), 1);
        EXPECT_EQ(rootNames(), Lines{"PlayRoot"});
        EXPECT_EQ(builds, 1);
        EXPECT_EQ(checks, 1);
        world.frame(kFrame);
        EXPECT_EQ(j.take(), (Lines{"PlayRoot:first", "PlayRoot:update", "PlayRoot:late"}));
    }
}

TEST_F(SceneLoading, ALaterRequestInTheSameFrameWins) {
    ASSERT_TRUE(world.loadScene("Play"));
    ASSERT_TRUE(world.loadScene("Shop"));
    world.frame(kFrame);
    EXPECT_EQ(world.activeSceneName(), "Shop");
    EXPECT_EQ(rootNames(), Lines{"ShopRoot"});
    EXPECT_EQ(builds, 1);
}

TEST_F(SceneLoading, AsynchronousLoadReportsProgressPerFrame) {
    world.asyncLoadFrames = 4;
    std::shared_ptr<SceneLoad> load = world.loadSceneAsync("Play");
    ASSERT_TRUE(load);
    EXPECT_EQ(load->progress(), 0.0f);
    struct Expect {
        float progress;
        bool done;
        const char* scene;
    };
    const Expect frames[] = {
        {0.25f, false, "Menu"}, {0.5f, false, "Menu"}, {0.75f, false, "Menu"}, {1.0f, true, "Play"}, {1.0f, true, "Play"},
    };
    for (const Expect& e : frames) {
        world.frame(kFrame);
        EXPECT_EQ(load->progress(), e.progress) << world.time().frameCount;
        EXPECT_EQ(load->done(), e.done) << world.time().frameCount;
        EXPECT_EQ(world.activeSceneName(), e.scene) << world.time().frameCount;
    }
    EXPECT_FALSE(load->failed());
    EXPECT_EQ(load->sceneIndex(), 1);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(checks, 1);
    Lines lines = j.take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "MenuRoot:update"), 4) << "the old scene runs while loading";
}

TEST_F(SceneLoading, ASynchronousLoadSupersedesAnAsynchronousOne) {
    std::shared_ptr<SceneLoad> load = world.loadSceneAsync(1);
    world.frame(kFrame);
    world.loadScene("Shop");
    world.frame(kFrame);
    EXPECT_TRUE(load->failed());
    EXPECT_FALSE(load->done());
    EXPECT_EQ(world.activeSceneName(), "Shop");
    for (int i = 0; i < 5; ++i) world.frame(kFrame);
    EXPECT_EQ(world.activeSceneName(), "Shop");
    EXPECT_EQ(builds, 1);
}

TEST_F(SceneLoading, KeptObjectsSurviveWithTheirRoutines) {
    SceneObject* keeper = world.createObject("Keeper");
    SceneObject* child = world.createObject("Child", keeper);
    auto* counter = child->addComponent<SceneCounter>();
    counter->startRoutine(counter->count(), "count");
    child->keepAcrossLoads();  // keeps the whole root
    EXPECT_TRUE(keeper->keptAcrossLoads());
    world.frame(kFrame);
    j.take();

    world.loadScene("Play");
    world.frame(kFrame);
    world.loadSceneAsync("Shop");
    for (int i = 0; i < world.asyncLoadFrames; ++i) world.frame(kFrame);

    EXPECT_EQ(world.activeSceneName(), "Shop");
    EXPECT_EQ(rootNames(), (Lines{"Keeper", "ShopRoot"}));
    EXPECT_EQ(world.find("Keeper/Child"), child);
    EXPECT_EQ(counter->frames, 2 + 1 + world.asyncLoadFrames);
    for (const std::string& line : j.take()) {
        EXPECT_NE(line, "Child:disable");
        EXPECT_NE(line, "Child:destroy");
    }
}

TEST_F(SceneLoading, UnknownScenesAreErrorsAndChangeNothing) {
    struct Case {
        const char* request;
        std::function<bool(World&)> call;
        const char* error;
    };
    const Case cases[] = {
        {"index", [](World& w) { return w.loadScene(7); }, "Cannot load scene 7: it is not in the build list (4 scenes)"},
        {"negative index", [](World& w) { return w.loadScene(-1); }, "Cannot load scene -1"},
        {"name", [](World& w) { return w.loadScene("Nowhere"); },
         "Cannot load scene \"Nowhere\": it is not in the build list"},
        {"async index", [](World& w) { return w.loadSceneAsync(4) != nullptr; }, "Cannot load scene 4"},
        {"async name", [](World& w) { return w.loadSceneAsync("Nowhere") != nullptr; },
         "Cannot load scene \"Nowhere\""},
        {"open", [](World& w) { return w.openScene(9); }, "Scene 9 is not in the build list"},
    };
    for (const Case& c : cases) {
        reset();
        test::ScopedLogCapture log;
        EXPECT_FALSE(c.call(world)) << c.request;
        EXPECT_TRUE(log->contains(LogLevel::Error, c.error)) << c.request;
        for (int i = 0; i < 6; ++i) world.frame(kFrame);
        EXPECT_EQ(world.activeSceneName(), "Menu") << c.request;
        EXPECT_EQ(rootNames(), Lines{"MenuRoot"}) << c.request;
        EXPECT_EQ(builds, 0) << c.request;
    }
}

TEST_F(SceneLoading, AnUnknownRequestLeavesAPendingLoadAlone) {
    test::ScopedLogCapture log;
    world.loadScene("Play");
    world.loadScene("Nowhere");
    world.frame(kFrame);
    EXPECT_EQ(world.activeSceneName(), "Play");
}

TEST_F(SceneLoading, AFailingCheckKeepsTheCurrentScene) {
    for (bool async : {false, true}) {
        reset();
        test::ScopedLogCapture log;
        std::shared_ptr<SceneLoad> load;
        if (async) load = world.loadSceneAsync("Broken");
        else ASSERT_TRUE(world.loadScene("Broken"));
        for (int i = 0; i < 6; ++i) world.frame(kFrame);
        EXPECT_TRUE(log->contains(LogLevel::Error, "unknown component type \"Dor\"")) << async;
        EXPECT_TRUE(log->contains(LogLevel::Error, "Scene \"Broken\" was not loaded; the current scene stays")) << async;
        EXPECT_EQ(failedChecks, 1) << async;
        EXPECT_EQ(builds, 0) << async;
        EXPECT_EQ(world.activeSceneName(), "Menu") << async;
        EXPECT_EQ(rootNames(), Lines{"MenuRoot"}) << async;
        for (const std::string& line : j.take()) EXPECT_EQ(line.find(":destroy"), std::string::npos) << line;
        if (async) {
            EXPECT_TRUE(load->failed());
            EXPECT_FALSE(load->done());
        }
    }
}

TEST_F(SceneLoading, ABuildThatFailsIsReported) {
    test::ScopedLogCapture log;
    world.setBuildList({{"Menu", [](World&) { return true; }, {}}, {"Empty", [](World&) { return false; }, {}}});
    world.loadScene("Empty");
    world.frame(kFrame);
    EXPECT_TRUE(log->contains(LogLevel::Error, "Scene \"Empty\" could not be built"));
}

}  // namespace
}  // namespace bg
