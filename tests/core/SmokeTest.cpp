#include <gtest/gtest.h>

#include "core/World.h"
#include "support/TestLog.h"

namespace bg {
namespace {

std::vector<std::string>* journal = nullptr;

class Recorder : public Component {
public:
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void beforeFirstFrame() override { note("first"); }
    void update() override { note("update"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void note(const std::string& what) { journal->push_back(object().name() + ":" + what); }
    Routine waiter() {
        note("r0");
        co_await wait::seconds(1.0);
        note("r1");
    }
};

TEST(Smoke, LifecycleAndRoutine) {
    std::vector<std::string> j;
    journal = &j;
    World world;
    SceneObject* a = world.createObject("A");
    Recorder* r = a->addComponent<Recorder>();
    r->startRoutine(r->waiter(), "waiter");
    for (int i = 0; i < 3; ++i) world.frame(0.5);
    Weak<Recorder> weak(r);
    world.destroy(a);
    world.frame(0.5);
    EXPECT_FALSE(weak);
    std::vector<std::string> want{"A:create", "A:enable", "A:r0", "A:first", "A:update", "A:update", "A:r1",
                                  "A:update", "A:disable", "A:destroy"};
    EXPECT_EQ(j, want);
    journal = nullptr;
}

}  // namespace
}  // namespace bg
