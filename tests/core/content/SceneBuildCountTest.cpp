// A scene change reads, parses and checks its file once and builds it once: checked while it is
// built into the world itself, beside the current scene, and taken out again on a problem.
#include <gtest/gtest.h>

#include "core/Run.h"
#include "core/base/Files.h"
#include "core/content/Reflect.h"
#include "core/content/SceneFile.h"
#include "support/TestLog.h"

namespace bg {
namespace {

struct Counted : Component {
    static inline int constructed = 0;
    static inline int created = 0;
    Counted() { ++constructed; }
    void onCreate() override { ++created; }
};

void write(const std::string& path, const std::string& text) { ASSERT_TRUE(replaceFile(path, text)); }

// A scene's first change builds it once, into the world itself; later changes to the unchanged
// file build it once too, from the cooked form the first build kept (no file read, no parse).
TEST(SceneBuildCount, EveryChangeBuildsTheSceneOnce) {
    registerType<Counted>("Counted");
    test::ScopedLogCapture log;
    bg::Run run({});
    const std::string dir = run.dataFolder();
    write(joinPath(dir, "build.json"),
          R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": "B", "file": "b.json"}]})");
    const std::string scene =
        R"({"format": 1, "objects": [{"name": "One", "components": [{"type": "Counted"}]},
                                      {"name": "Two", "components": [{"type": "Counted"}]}]})";
    write(joinPath(dir, "a.json"), scene);
    write(joinPath(dir, "b.json"), scene);
    std::vector<ContentProblem> problems;
    auto content = Content::open(dir, problems);
    ASSERT_TRUE(content);
    World& world = run.world();
    world.setBuildList(content->buildList());

    Counted::constructed = Counted::created = 0;
    ASSERT_TRUE(world.openScene(0));
    EXPECT_EQ(Counted::constructed, 2) << "two components, each built once";
    EXPECT_EQ(Counted::created, 2);

    for (int change = 1; change <= 3; ++change) {
        Counted::constructed = 0;
        ASSERT_TRUE(world.loadScene(change % 2));
        world.frame(0.02);
        EXPECT_EQ(world.activeSceneIndex(), change % 2);
        EXPECT_EQ(Counted::constructed, 2) << "scene change " << change;  // B is new at change 1
    }
}

TEST(SceneBuildCount, ABrokenSceneStillNeverReplacesAWorkingOne) {
    registerType<Counted>("Counted");
    test::ScopedLogCapture log;
    bg::Run run({});
    const std::string dir = run.dataFolder();
    write(joinPath(dir, "build.json"),
          R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": "B", "file": "b.json"}]})");
    write(joinPath(dir, "a.json"), R"({"format": 1, "objects": [{"name": "Kept", "components": [{"type": "Counted"}]}]})");
    write(joinPath(dir, "b.json"), R"({"format": 1, "objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    std::vector<ContentProblem> problems;
    auto content = Content::open(dir, problems);
    ASSERT_TRUE(content);
    World& world = run.world();
    world.setBuildList(content->buildList());
    ASSERT_TRUE(world.openScene(0));
    Counted::constructed = 0;
    ASSERT_TRUE(world.loadScene(1));
    world.frame(0.02);
    EXPECT_EQ(world.activeSceneIndex(), 0);
    EXPECT_NE(world.find("Kept"), nullptr);
    EXPECT_EQ(world.find("X"), nullptr);
    EXPECT_EQ(Counted::constructed, 0);
    // The failed check leaves nothing behind: the next change builds A again, from what it kept.
    ASSERT_TRUE(world.loadScene(0));
    world.frame(0.02);
    EXPECT_NE(world.find("Kept"), nullptr);
    EXPECT_EQ(Counted::constructed, 1);
}

// A problem found after part of the new scene was built beside the current one: what was built is
// taken out again before anything of it ran, and the current scene carries on as it was.
TEST(SceneBuildCount, AProblemFoundMidBuildTakesOutWhatWasBuilt) {
    registerType<Counted>("Counted");
    test::ScopedLogCapture log;
    bg::Run run({});
    const std::string dir = run.dataFolder();
    write(joinPath(dir, "build.json"),
          R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": "B", "file": "b.json"}]})");
    write(joinPath(dir, "a.json"), R"({"format": 1, "objects": [{"name": "Kept", "components": [{"type": "Counted"}]}]})");
    write(joinPath(dir, "b.json"), R"({"format": 1, "objects": [
        {"name": "New", "components": [{"type": "Counted"}]},
        {"name": "Bad", "components": [{"type": "Counted", "fields": {"nope": 1}}]}]})");
    std::vector<ContentProblem> problems;
    auto content = Content::open(dir, problems);
    ASSERT_TRUE(content);
    World& world = run.world();
    world.setBuildList(content->buildList());
    ASSERT_TRUE(world.openScene(0));
    world.frame(0.02);
    const std::size_t objects = world.objectCount();
    Counted::constructed = Counted::created = 0;
    ASSERT_TRUE(world.loadScene(1));
    world.frame(0.02);
    EXPECT_EQ(Counted::constructed, 2) << "both built before the problem was found";
    EXPECT_EQ(Counted::created, 0);
    EXPECT_EQ(world.activeSceneIndex(), 0);
    EXPECT_NE(world.find("Kept"), nullptr);
    EXPECT_EQ(world.find("New"), nullptr);
    EXPECT_EQ(world.objectCount(), objects);
    EXPECT_TRUE(log->contains(LogLevel::Error, "b.json: Bad: Counted.nope"));
    EXPECT_TRUE(log->contains(LogLevel::Error, "Scene \"B\" was not loaded; the current scene stays"));
}

}  // namespace
}  // namespace bg
