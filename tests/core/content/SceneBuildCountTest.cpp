// A scene change reads and parses its file once and builds it twice: the check into a scratch
// world, then the real world from the same checked document.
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

// A scene's first change builds it twice (the check's scratch world, then for real) from one parse;
// later changes to the unchanged file build it once, from the template the check left.
TEST(SceneBuildCount, FirstChangeBuildsTwiceLaterOnesOnceFromTheTemplate) {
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
    EXPECT_EQ(Counted::constructed, 2 * 2) << "two components, each built for the check and for real";
    EXPECT_EQ(Counted::created, 2);

    for (int change = 1; change <= 3; ++change) {
        Counted::constructed = 0;
        ASSERT_TRUE(world.loadScene(change % 2));
        world.frame(0.02);
        EXPECT_EQ(world.activeSceneIndex(), change % 2);
        const int builds = change == 1 ? 2 : 1;  // B is new at change 1; A and B are templates after
        EXPECT_EQ(Counted::constructed, 2 * builds) << "scene change " << change;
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
    // The failed check leaves nothing behind: the next change builds A again, from its template.
    ASSERT_TRUE(world.loadScene(0));
    world.frame(0.02);
    EXPECT_NE(world.find("Kept"), nullptr);
    EXPECT_EQ(Counted::constructed, 1);
}

}  // namespace
}  // namespace bg
