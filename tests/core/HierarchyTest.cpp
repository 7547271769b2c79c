#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "LifecycleJournal.h"
#include "core/base/Fault.h"
#include "support/TestLog.h"

namespace bg {

class FrameRunner : public JournalProbe {
public:
    // Runs a whole frame of the same world from inside its own routine pass.
    Routine runsAFrame(int* steps) {
        for (;;) {
            ++*steps;
            note("step " + std::to_string(*steps));
            if (*steps == 2) world().frame(kFrame);
            co_await wait::nextFrame();
        }
    }
    Routine counts(int* steps) {
        for (;;) {
            ++*steps;
            co_await wait::nextFrame();
        }
    }
};

namespace {

std::vector<std::string> names(const std::vector<SceneObject*>& objects) {
    std::vector<std::string> out;
    for (const SceneObject* o : objects) out.push_back(o->name());
    return out;
}

TEST(Hierarchy, SetParentRefusesCyclesAndFollowsTheNewParentsState) {
    test::ScopedLogCapture log;
    ScopedJournal j;
    World world;
    SceneObject* a = world.createObject("A");
    SceneObject* b = world.createObject("B", a);
    SceneObject* c = world.createObject("C", b);
    c->addComponent<JournalProbe>();
    j.take();

    // Under itself or its own descendant: a fault, and the tree is unchanged.
    EXPECT_THROW(a->setParent(c), Fault);
    EXPECT_THROW(a->setParent(a), Fault);
    EXPECT_EQ(world.find("A/B/C"), c);
    EXPECT_EQ(names(world.roots()), (std::vector<std::string>{"A"}));

    // Moving under an inactive parent deactivates; back to the root reactivates.
    SceneObject* hidden = world.createObject("Hidden");
    hidden->setActive(false);
    c->setParent(hidden);
    EXPECT_EQ(j.take(), (Lines{"C:disable"}));
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_EQ(world.find("Hidden/C"), c);
    EXPECT_TRUE(b->children().empty());
    c->setParent(nullptr);
    EXPECT_EQ(j.take(), (Lines{"C:enable"}));
    EXPECT_EQ(names(world.roots()), (std::vector<std::string>{"A", "Hidden", "C"}));

    // Under a dying parent it goes with it; a dying object stays where it is.
    world.destroy(a);
    c->setParent(b);
    EXPECT_TRUE(c->destroyRequested());
    SceneObject* d = world.createObject("D");
    world.destroy(d);
    d->setParent(hidden);
    EXPECT_TRUE(log->contains(LogLevel::Warning, "\"D\" is being destroyed and cannot be re-parented"));
    world.frame(kFrame);
    EXPECT_EQ(names(world.roots()), (std::vector<std::string>{"Hidden"}));
    EXPECT_TRUE(hidden->children().empty());
    EXPECT_EQ(j.take(), (Lines{"C:disable", "C:destroy"}));
}

TEST(Hierarchy, FindByTagSeesActiveLiveObjectsOnly) {
    World world;
    SceneObject* parent = world.createObject("Parent");
    for (const char* name : {"Active", "UnderInactive", "Inactive", "Dying", "Other"}) {
        SceneObject* o = world.createObject(name, std::string_view(name) == "UnderInactive" ? parent : nullptr);
        o->setTag(std::string_view(name) == "Other" ? "Enemy" : "Player");
    }
    parent->setActive(false);
    world.find("Inactive")->setActive(false);
    world.destroy(world.find("Dying"));
    EXPECT_EQ(names(world.findByTag("Player")), (std::vector<std::string>{"Active"}));
    EXPECT_EQ(names(world.findByTag("Enemy")), (std::vector<std::string>{"Other"}));
    EXPECT_TRUE(world.findByTag("Nobody").empty());
}

void expectNear(const glm::vec3& got, const glm::vec3& want, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << what << " axis " << i;
}

// World positions go through every parent's scale, then rotation, then position; setting a
// world position or rotation under such parents reads back the same.
TEST(Hierarchy, PositionsUnderRotatedAndScaledParents) {
    World world;
    SceneObject* parent = world.createObject("Parent");
    parent->transform().localPosition = {10, 0, 0};
    parent->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    parent->transform().localScale = glm::vec3(2);
    SceneObject* child = world.createObject("Child", parent);
    child->transform().localPosition = {1, 0, 0};
    child->transform().localScale = {1, 3, 1};
    SceneObject* grandchild = world.createObject("Grandchild", child);
    grandchild->transform().localPosition = {0, 1, 0};

    expectNear(child->transform().position(), {10, 0, -2}, "child: (1,0,0) scaled 2, turned 90 degrees about Y");
    expectNear(grandchild->transform().position(), {10, 6, -2}, "grandchild: (0,1,0) scaled 3 then 2");
    expectNear(child->transform().forward(), {1, 0, 0}, "the parent's turn carries +Z to +X");

    grandchild->transform().setPosition({4, 5, 6});
    expectNear(grandchild->transform().position(), {4, 5, 6}, "setPosition reads back");
    const glm::quat want = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    grandchild->transform().setRotation(want);
    EXPECT_NEAR(std::abs(glm::dot(grandchild->transform().rotation(), want)), 1.0f, 1e-5f);
}

// A frame run from inside a routine runs the frame's other phases, but this pass is not over:
// no routine is resumed twice and none started in it joins early.
TEST(Hierarchy, AFrameRunFromARoutineDoesNotResumeRoutinesAgain) {
    ScopedJournal j;
    World world;
    auto* runner = world.createObject("R")->addComponent<FrameRunner>();
    int runnerSteps = 0, otherSteps = 0;
    runner->startRoutine(runner->runsAFrame(&runnerSteps), "runsAFrame");
    runner->startRoutine(runner->counts(&otherSteps), "counts");
    j.take();
    world.frame(kFrame);  // the runner's second step runs a nested frame 2
    EXPECT_EQ(j.take(), (Lines{"R:first", "R:update", "R:step 2", "R:update", "R:late", "R:late"}));
    EXPECT_EQ(runnerSteps, 2);
    EXPECT_EQ(otherSteps, 2);
    EXPECT_EQ(world.time().frameCount, 2);
    world.frame(kFrame);
    EXPECT_EQ(j.take(), (Lines{"R:update", "R:step 3", "R:late"}));
    EXPECT_EQ(otherSteps, 3);
}

}  // namespace
}  // namespace bg
