#include <gtest/gtest.h>

#include <functional>

#include "LifecycleJournal.h"
#include "core/base/Fault.h"
#include "support/TestLog.h"

namespace bg {
namespace {

struct Step {
    const char* what;
    std::function<void()> act;
    Lines want;
};

void runSteps(ScopedJournal& j, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(j.take(), s.want) << s.what;
    }
}

// ------------------------------------------------------------------------------ activation

TEST(Lifecycle, HierarchyActivationDeactivationAndDestruction) {
    ScopedJournal j;
    World world;
    SceneObject* p = world.createObject("P");
    p->setActive(false);
    SceneObject* a = world.createObject("A", p);
    SceneObject* b = world.createObject("B", p);
    b->setActive(false);
    p->addComponent<JournalProbe>();
    a->addComponent<JournalProbe>();
    b->addComponent<JournalProbe>();
    auto frame = [&] { world.frame(kFrame); };

    runSteps(j, {
        {"components on an inactive tree wait", [] {}, {}},
        {"activating the parent wakes it and its active child", [&] { p->setActive(true); },
         {"P:create", "P:enable", "A:create", "A:enable"}},
        {"first frame", frame, {"P:first", "A:first", "P:update", "A:update", "P:late", "A:late"}},
        {"second frame", frame, {"P:update", "A:update", "P:late", "A:late"}},
        {"activating the inactive child", [&] { b->setActive(true); }, {"B:create", "B:enable"}},
        {"its first frame comes first", frame,
         {"B:first", "P:update", "A:update", "B:update", "P:late", "A:late", "B:late"}},
        {"deactivating the child alone", [&] { b->setActive(false); }, {"B:disable"}},
        {"deactivating the parent", [&] { p->setActive(false); }, {"P:disable", "A:disable"}},
        {"an inactive tree gets no frames", frame, {}},
        {"reactivating creates nothing twice and leaves the inactive child", [&] { p->setActive(true); },
         {"P:enable", "A:enable"}},
        {"no second first frame", frame, {"P:update", "A:update", "P:late", "A:late"}},
        {"a repeated setActive is no change", [&] { p->setActive(true); }, {}},
        {"destroy waits for the end of the frame", [&] { world.destroy(p); }, {}},
        {"teardown: disable top-down, destroy children first (last child first)", frame,
         {"P:disable", "A:disable", "B:destroy", "A:destroy", "P:destroy"}},
        {"nothing is left", frame, {}},
    });
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST(Lifecycle, DisabledComponentIsCreatedButNotEnabled) {
    ScopedJournal j;
    World world;
    SceneObject* o = world.createObject("O");
    o->setActive(false);
    auto* probe = o->addComponent<JournalProbe>();
    probe->setEnabled(false);

    runSteps(j, {
        {"activation creates it anyway", [&] { o->setActive(true); }, {"O:create"}},
        {"no frames while disabled", [&] { world.frame(kFrame); }, {}},
        {"enabling", [&] { probe->setEnabled(true); }, {"O:enable"}},
        {"first frame after enabling", [&] { world.frame(kFrame); }, {"O:first", "O:update", "O:late"}},
        {"disabling twice fires once", [&] {
             probe->setEnabled(false);
             probe->setEnabled(false);
         }, {"O:disable"}},
        {"deactivating a disabled component fires nothing", [&] { o->setActive(false); }, {}},
        {"reactivating keeps it disabled", [&] { o->setActive(true); }, {}},
        {"destroying a disabled component skips onDisable", [&] {
             world.destroy(o);
             world.frame(kFrame);
         },
         {"O:destroy"}},
    });
}

// A component enabled part-way through a frame gets beforeFirstFrame before its first update:
// just before the update pass if that has not begun, else at the start of the next frame.
TEST(Lifecycle, FirstFrameOfAComponentEnabledMidFrame) {
    struct Case {
        const char* when;
        bool fromFirstFrame;  // enabled by another's beforeFirstFrame, else by its update
        Lines frame1, frame2;
    };
    const Case cases[] = {
        {"during the start pass", true,
         {"X:first", "Y:enable", "Y:first", "X:update", "Y:update", "X:late", "Y:late"},
         {"X:update", "Y:update", "X:late", "Y:late"}},
        {"during the update pass", false,
         {"X:first", "X:update", "Y:enable", "X:late"},
         {"Y:first", "X:update", "Y:update", "X:late", "Y:late"}},
    };
    for (const Case& c : cases) {
        ScopedJournal j;
        World world;
        auto* y = world.createObject("Y")->addComponent<JournalProbe>();
        y->setEnabled(false);
        auto* x = world.createObject("X")->addComponent<JournalProbe>();
        (c.fromFirstFrame ? x->atFirst : x->atUpdate) = [y](JournalProbe&) { y->setEnabled(true); };
        j.take();
        world.frame(kFrame);
        EXPECT_EQ(j.take(), c.frame1) << c.when;
        world.frame(kFrame);
        EXPECT_EQ(j.take(), c.frame2) << c.when;
    }
}

// ------------------------------------------------------------------------------ changes during a pass

TEST(Lifecycle, DestroyDuringTheUpdatePass) {
    struct Case {
        const char* what;
        const char* destroyer;
        const char* victim;
        Lines frame;
    };
    const Case cases[] = {
        {"a later object is skipped at once", "X", "Z",
         {"X:update", "Y:update", "X:late", "Y:late", "Z:disable", "Z:destroy"}},
        {"an object destroying itself finishes its update only", "X", "X",
         {"X:update", "Y:update", "Z:update", "Y:late", "Z:late", "X:disable", "X:destroy"}},
        {"an earlier object misses its late update", "Z", "X",
         {"X:update", "Y:update", "Z:update", "Y:late", "Z:late", "X:disable", "X:destroy"}},
    };
    for (const Case& c : cases) {
        ScopedJournal j;
        World world;
        for (const char* name : {"X", "Y", "Z"}) world.createObject(name)->addComponent<JournalProbe>();
        world.frame(kFrame);
        SceneObject* victim = world.find(c.victim);
        world.find(c.destroyer)->getComponent<JournalProbe>()->atUpdate = [&world, victim](JournalProbe&) {
            world.destroy(victim);
        };
        j.take();
        world.frame(kFrame);
        EXPECT_EQ(j.take(), c.frame) << c.what;
        EXPECT_EQ(world.find(c.victim), nullptr) << c.what;
        EXPECT_EQ(world.objectCount(), 2u) << c.what;
    }
}

class LifecycleNewcomer : public JournalProbe {
public:
    LifecycleNewcomer() { label = "New"; }
};

class LifecycleAdder : public JournalProbe {
public:
    Routine addLater() {
        co_await wait::nextFrame();
        object().addComponent<LifecycleNewcomer>();
    }
};

// Passes run in the order components became active and enabled.
TEST(Lifecycle, ComponentAddedFromACallbackOrARoutine) {
    enum class From { Create, Update, Routine };
    struct Case {
        const char* what;
        From from;
        Lines frame1, frame2;
    };
    const Case cases[] = {
        {"from onCreate: created and enabled inside the call, so enabled first", From::Create,
         {"New:first", "X:first", "New:update", "X:update", "New:late", "X:late"},
         {"New:update", "X:update", "New:late", "X:late"}},
        {"from an update: joins the next frame", From::Update,
         {"X:first", "X:update", "New:create", "New:enable", "X:late"},
         {"New:first", "X:update", "New:update", "X:late", "New:late"}},
        {"from a routine: joins the next frame, not this frame's late updates", From::Routine,
         {"X:first", "X:update", "New:create", "New:enable", "X:late"},
         {"New:first", "X:update", "New:update", "X:late", "New:late"}},
    };
    for (const Case& c : cases) {
        ScopedJournal j;
        World world;
        SceneObject* o = world.createObject("X");
        o->setActive(false);
        auto* adder = o->addComponent<LifecycleAdder>();
        auto add = [](JournalProbe& self) {
            self.object().addComponent<LifecycleNewcomer>();
            self.atUpdate = nullptr;
        };
        if (c.from == From::Create) adder->atCreate = add;
        if (c.from == From::Update) adder->atUpdate = add;
        o->setActive(true);
        if (c.from == From::Routine) adder->startRoutine(adder->addLater(), "addLater");
        const Lines activation = c.from == From::Create
                                     ? Lines{"X:create", "New:create", "New:enable", "X:enable"}
                                     : Lines{"X:create", "X:enable"};
        EXPECT_EQ(j.take(), activation) << c.what;
        world.frame(kFrame);
        EXPECT_EQ(j.take(), c.frame1) << c.what;
        world.frame(kFrame);
        EXPECT_EQ(j.take(), c.frame2) << c.what;
        EXPECT_EQ(o->components().size(), 2u) << c.what;
    }
}

TEST(Lifecycle, RemovingAComponentFromItsOwnUpdate) {
    ScopedJournal j;
    World world;
    SceneObject* o = world.createObject("O");
    auto* first = o->addComponent<JournalProbe>();
    auto* second = o->addComponent<JournalProbe>();
    first->label = "First";
    second->label = "Second";
    world.frame(kFrame);
    j.take();
    first->atUpdate = [](JournalProbe& self) { self.object().removeComponent(&self); };
    Weak<JournalProbe> removed(first);

    world.frame(kFrame);
    EXPECT_EQ(j.take(), (Lines{"First:update", "Second:update", "Second:late", "First:disable", "First:destroy"}));
    EXPECT_EQ(o->getComponent<JournalProbe>(), second);
    EXPECT_EQ(o->components().size(), 1u);
    EXPECT_FALSE(removed);
    world.frame(kFrame);
    EXPECT_EQ(j.take(), (Lines{"Second:update", "Second:late"}));
}

TEST(Lifecycle, RemovedComponentIsHiddenAtOnce) {
    ScopedJournal j;
    World world;
    SceneObject* o = world.createObject("O");
    auto* probe = o->addComponent<JournalProbe>();
    o->removeComponent(probe);
    EXPECT_EQ(o->getComponent<JournalProbe>(), nullptr);
    EXPECT_FALSE(probe->activeAndEnabled());
    j.take();
    world.frame(kFrame);
    EXPECT_EQ(j.take(), (Lines{"O:disable", "O:destroy"}));
}

// Callbacks that undo the change being dispatched must leave a consistent state.
TEST(Lifecycle, ReactivatedFromOnDisable) {
    ScopedJournal j;
    World world;
    SceneObject* o = world.createObject("O");
    auto* first = o->addComponent<JournalProbe>();
    auto* second = o->addComponent<JournalProbe>();
    first->label = "First";
    second->label = "Second";
    first->atDisable = [](JournalProbe& self) {
        self.atDisable = nullptr;
        self.object().setActive(true);
    };
    j.take();
    o->setActive(false);
    EXPECT_EQ(j.take(), (Lines{"First:disable", "First:enable"}));
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_TRUE(first->activeAndEnabled());
    EXPECT_TRUE(second->activeAndEnabled());
    world.frame(kFrame);
    EXPECT_EQ(j.take(), (Lines{"Second:first", "First:first", "Second:update", "First:update", "Second:late",
                               "First:late"}));
}

// ------------------------------------------------------------------------------ fault boundaries

// A fault ends only the call it is raised in: every later call, of this component and of others,
// happens as if nothing had gone wrong, and the log names object path, type and operation.
TEST(Lifecycle, FaultInAHookIsLoggedAndTheFrameGoesOn) {
    using Hook = std::function<void(JournalProbe&)> JournalProbe::*;
    struct Case {
        const char* operation;
        Hook hook;
    };
    const Case cases[] = {
        {"onCreate", &JournalProbe::atCreate},       {"onEnable", &JournalProbe::atEnable},
        {"beforeFirstFrame", &JournalProbe::atFirst}, {"physicsStep", &JournalProbe::atPhysics},
        {"update", &JournalProbe::atUpdate},          {"lateUpdate", &JournalProbe::atLate},
        {"onDisable", &JournalProbe::atDisable},      {"onDestroy", &JournalProbe::atDestroy},
    };
    auto run = [](Hook faulty) {
        ScopedJournal j;
        World world;
        SceneObject* root = world.createObject("Root");
        root->setActive(false);
        auto* probe = world.createObject("Faulty", root)->addComponent<JournalProbe>();
        if (faulty) {
            probe->*faulty = [](JournalProbe&) {
                std::vector<int> none;
                at(none, 2, "the list");
            };
        }
        world.createObject("Bystander", root)->addComponent<JournalProbe>();
        root->setActive(true);
        world.frame(0.05);  // two physics steps
        world.frame(kFrame);
        world.destroy(root);
        world.frame(kFrame);
        return j.take();
    };
    const Lines clean = run(nullptr);
    for (const Case& c : cases) {
        test::ScopedLogCapture log;
        EXPECT_EQ(run(c.hook), clean) << c.operation;
        EXPECT_TRUE(log->contains(LogLevel::Error, std::string("Fault in Root/Faulty (JournalProbe.") + c.operation +
                                                       "): index 2 is outside the list of length 0"))
            << c.operation;
    }
}

// ------------------------------------------------------------------------------ time and physics

TEST(FrameTime, ScaledAndRealTime) {
    World world;
    world.frame(0.1);
    world.setTimeScale(0.5);
    world.frame(0.1);
    const Time& t = world.time();
    EXPECT_DOUBLE_EQ(t.deltaTime, 0.05);
    EXPECT_DOUBLE_EQ(t.realDeltaTime, 0.1);
    EXPECT_DOUBLE_EQ(t.time, 0.15);
    EXPECT_DOUBLE_EQ(t.realTime, 0.2);
    EXPECT_EQ(t.frameCount, 2);
    world.setTimeScale(-1);
    EXPECT_EQ(world.time().timeScale, 0);
}

TEST(FrameTime, PhysicsStepsFollowScaledTimeWithACap) {
    struct Case {
        const char* what;
        double timeScale, fixedStep;
        int cap;
        std::vector<std::pair<double, int>> frames;  // {frame time, how many frames}
        int steps;
    };
    const Case cases[] = {
        {"50 steps per second", 1.0, 0.02, 8, {{kFrame, 60}}, 50},
        {"a hundred times slower at time scale 0.01", 0.01, 0.02, 8, {{kFrame, 6000}}, 50},
        {"none when time stands still", 0.0, 0.02, 8, {{kFrame, 60}}, 0},
        {"a settable fixed step", 1.0, 0.01, 8, {{kFrame, 60}}, 100},
        {"a stall runs at most the cap and drops the rest", 1.0, 0.25, 8, {{3.0, 1}, {0.25, 1}}, 9},
        {"a lower cap", 1.0, 0.02, 2, {{0.1, 3}}, 6},
    };
    for (const Case& c : cases) {
        World world;
        world.setTimeScale(c.timeScale);
        world.time().fixedDeltaTime = c.fixedStep;
        world.time().maxPhysicsStepsPerFrame = c.cap;
        auto* probe = world.createObject("Body")->addComponent<JournalProbe>();
        for (auto [delta, count] : c.frames)
            for (int i = 0; i < count; ++i) world.frame(delta);
        EXPECT_EQ(probe->physicsSteps, c.steps) << c.what;
    }
}

TEST(FrameTime, PhysicsStepsComeBeforeUpdatesAndAfterTheFirstFrame) {
    ScopedJournal j;
    World world;
    auto* probe = world.createObject("Body")->addComponent<JournalProbe>();
    probe->notePhysics = true;
    j.take();
    world.frame(0.04);
    EXPECT_EQ(j.take(), (Lines{"Body:first", "Body:physics", "Body:physics", "Body:update", "Body:late"}));
}

}  // namespace
}  // namespace bg
