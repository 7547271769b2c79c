// Every kind of place that calls game code, each throwing a standard and a non-standard
// exception: the fault is logged with where it arose, that call ends, and the frame goes on.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Event.h"
#include "core/World.h"
#include "core/content/Reflect.h"
#include "core/models/CoreTypes.h"
#include "core/models/Physics.h"
#include "core/models/Tween.h"
#include "support/TestLog.h"

namespace bg {
namespace {

struct NotStandard {};  // derives from nothing

struct Boundary {
    static inline std::string throwIn;  // the hook or operation that throws
    static inline bool standard = true;
    static void maybeThrow(const char* here) {
        if (throwIn != here) return;
        if (standard) throw std::runtime_error(std::string("boom in ") + here);
        throw NotStandard{};
    }
};

class Thrower : public Component {
public:
    void onCreate() override { Boundary::maybeThrow("onCreate"); }
    void onEnable() override { Boundary::maybeThrow("onEnable"); }
    void beforeFirstFrame() override { Boundary::maybeThrow("beforeFirstFrame"); }
    void physicsStep() override { Boundary::maybeThrow("physicsStep"); }
    void update() override {
        ++updates;
        Boundary::maybeThrow("update");
    }
    void lateUpdate() override { Boundary::maybeThrow("lateUpdate"); }
    void onTriggerEnter(Collider&) override { Boundary::maybeThrow("onTriggerEnter"); }
    void onDisable() override { Boundary::maybeThrow("onDisable"); }
    void onDestroy() override { Boundary::maybeThrow("onDestroy"); }
    void Boom() { Boundary::maybeThrow("Boom"); }
    void Shout() { Boundary::maybeThrow("Shout"); }  // reached by message only, so its row shows that boundary
    Routine stepping() {
        co_await wait::nextFrame();
        Boundary::maybeThrow("routine");
    }
    Routine waiting() {
        co_await wait::until([] {
            Boundary::maybeThrow("condition");
            return false;
        });
    }
    static void describe(TypeBuilder<Thrower>& t) {
        t.op("Boom", &Thrower::Boom);
        t.op("Shout", &Thrower::Shout);
    }
    int updates = 0;
};

class ThrowingSystem final : public WorldSystem {
public:
    void update() override { Boundary::maybeThrow("system"); }
};

struct BoundaryCase {
    const char* name;   // readable test name
    const char* throwIn;
    const char* where;  // what the fault line names
};

class FaultBoundaryTest : public ::testing::TestWithParam<std::tuple<BoundaryCase, bool>> {};

TEST_P(FaultBoundaryTest, FaultIsLoggedWithWhereAndTheFrameGoesOn) {
    const auto& [c, standard] = GetParam();
    registerType<Thrower>("Thrower");
    registerPhysicsTypes();
    Boundary::throwIn = c.throwIn;
    Boundary::standard = standard;
    test::ScopedLogCapture log;
    {
        World world;
        ThrowingSystem system;
        world.addSystem(&system);
        TweenSystem tweens(world);
        SceneObject* zone = world.createObject("Zone");
        zone->addComponent<SphereCollider>()->isTrigger = true;
        SceneObject* o = world.createObject("Thrower");
        o->addComponent<SphereCollider>();
        auto* t = o->addComponent<Thrower>();
        Event event;
        event.calls.push_back({o, "Thrower", "Boom", {}});
        event.addListener([] { Boundary::maybeThrow("listener"); });
        tweens.value(*o, 0, 1, 0.01, [](float) { Boundary::maybeThrow("tween"); });
        t->startRoutine(t->stepping(), "stepping");
        t->startRoutine(t->waiting(), "waiting");
        for (int i = 0; i < 3; ++i) world.frame(0.02);
        event.invoke();
        o->sendMessage("Shout");
        o->setActive(false);
        const int updates = t->updates;  // read before the destroyed component is freed
        world.destroy(o);
        world.frame(0.02);
        EXPECT_GE(updates, 1) << "a fault in one call stopped the frames";
        world.removeSystem(&system);
    }
    Boundary::throwIn.clear();
    const std::string what = standard ? std::string("boom in ") + c.throwIn : "unknown error";
    EXPECT_TRUE(log->contains(LogLevel::Error, "Fault in ")) << "nothing logged for " << c.name;
    EXPECT_TRUE(log->contains(LogLevel::Error, c.where)) << "the fault line does not say where";
    EXPECT_TRUE(log->contains(LogLevel::Error, what)) << "the fault line does not say what";
}

const BoundaryCase kBoundaries[] = {
    {"OnCreate", "onCreate", "Thrower (Thrower.onCreate)"},
    {"OnEnable", "onEnable", "Thrower (Thrower.onEnable)"},
    {"BeforeFirstFrame", "beforeFirstFrame", "Thrower (Thrower.beforeFirstFrame)"},
    {"PhysicsStep", "physicsStep", "Thrower (Thrower.physicsStep)"},
    {"Update", "update", "Thrower (Thrower.update)"},
    {"LateUpdate", "lateUpdate", "Thrower (Thrower.lateUpdate)"},
    {"OnDisable", "onDisable", "Thrower (Thrower.onDisable)"},
    {"OnDestroy", "onDestroy", "Thrower (Thrower.onDestroy)"},
    {"RoutineStep", "routine", "Thrower (Thrower.stepping)"},
    {"RoutineCondition", "condition", "Thrower (Thrower.waiting)"},
    {"WorldSystem", "system", "ThrowingSystem.update"},
    {"TriggerContact", "onTriggerEnter", "Thrower (Thrower.onTriggerEnter)"},
    {"EventCall", "Boom", "Thrower (Thrower.Boom)"},
    {"EventListener", "listener", "event listener"},
    {"Message", "Shout", "Thrower (Thrower.Shout)"},
    {"TweenCallback", "tween", "tween step"},
};

INSTANTIATE_TEST_SUITE_P(EveryBoundary, FaultBoundaryTest,
                         ::testing::Combine(::testing::ValuesIn(kBoundaries), ::testing::Bool()),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param).name) +
                                    (std::get<1>(param.param) ? "_Standard" : "_NotStandard");
                         });

// The frame's loops over every component share one handler: a fault in one component's hook ends
// only that call, is logged with that component, and the components after it still run, every
// frame; a component that destroys itself before it throws is still the one named.
class HookCounter : public Component {
public:
    void update() override { ++updates; }
    void lateUpdate() override { ++lates; }
    void physicsStep() override { ++steps; }
    int updates = 0, lates = 0, steps = 0;
};

class SelfDestroyingThrower : public Component {
public:
    void update() override {
        object().world().destroy(&object());
        throw NotStandard{};
    }
};

TEST(FaultBoundaryEach, AFaultyComponentEndsOnlyItsOwnCallInEveryLoop) {
    registerType<Thrower>("Thrower");
    registerType<HookCounter>("HookCounter");
    registerType<SelfDestroyingThrower>("SelfDestroyingThrower");
    for (const char* hook : {"update", "lateUpdate", "physicsStep"}) {
        for (bool standard : {true, false}) {
            Boundary::throwIn = hook;
            Boundary::standard = standard;
            test::ScopedLogCapture log;
            World world;
            HookCounter* before = world.createObject("Before")->addComponent<HookCounter>();
            world.createObject("Faulty")->addComponent<Thrower>();
            world.createObject("Faulty2")->addComponent<Thrower>();
            HookCounter* after = world.createObject("After")->addComponent<HookCounter>();
            for (int i = 0; i < 3; ++i) world.frame(0.02);
            Boundary::throwIn.clear();
            EXPECT_EQ(before->updates, 3) << hook;
            EXPECT_EQ(after->updates, 3) << hook;
            EXPECT_EQ(after->lates, 3) << hook;
            EXPECT_EQ(after->steps, before->steps) << hook;
            EXPECT_GE(after->steps, 1) << hook;
            const std::string where = std::string("Thrower.") + hook + ")";
            // Each place's first fault is logged, its repeats counted and reported once asked.
            const int calls = std::string(hook) == "physicsStep" ? before->steps : 3;
            EXPECT_EQ(log->count(LogLevel::Error), 2u) << hook << " " << standard;
            world.reportRepeatedFaults();
            EXPECT_EQ(log->count(LogLevel::Error), calls > 1 ? 4u : 2u) << hook << " " << standard;
            EXPECT_TRUE(log->contains(LogLevel::Error, "Faulty (" + where)) << hook;
            EXPECT_TRUE(log->contains(LogLevel::Error, "Faulty2 (" + where)) << hook;
        }
    }
    test::ScopedLogCapture log;
    World world;
    world.createObject("Gone")->addComponent<SelfDestroyingThrower>();
    HookCounter* after = world.createObject("After")->addComponent<HookCounter>();
    world.frame(0.02);
    EXPECT_EQ(after->updates, 1);
    EXPECT_TRUE(log->contains(LogLevel::Error, "Fault in Gone (SelfDestroyingThrower.update): unknown error"));
}

// A fault that comes back every frame at one place is logged once, then counted: a line for the
// repeats every FaultTally::kReportFrames frames, and one for the rest when the run reports; a
// fault at another place, or with another message, is its own.
TEST(FaultTally, ARepeatingFaultIsLoggedOnceThenCounted) {
    registerType<Thrower>("Thrower");
    Boundary::throwIn = "update";
    Boundary::standard = true;
    test::ScopedLogCapture log;
    {
        World world;
        world.createObject("Faulty")->addComponent<Thrower>();
        const long long frames = FaultTally::kReportFrames + 100;
        for (long long i = 0; i < frames; ++i) world.frame(0.02);
        world.createObject("Other")->addComponent<Thrower>();
        world.frame(0.02);
        Boundary::throwIn.clear();
        world.reportRepeatedFaults();
        std::vector<std::string> lines;
        for (const LogEntry& e : log->entries())
            if (e.level == LogLevel::Error) lines.push_back(e.message);
        const std::string line = "Fault in Faulty (Thrower.update): boom in update";
        ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
        EXPECT_EQ(lines[0], line);
        EXPECT_EQ(lines[1], line + " (600 more times, frames 2 to 601)");
        EXPECT_EQ(lines[2], "Fault in Other (Thrower.update): boom in update");
        EXPECT_EQ(lines[3], line + " (100 more times, frames 602 to 701)");
        world.reportRepeatedFaults();  // nothing new since
        EXPECT_EQ(log->count(LogLevel::Error), 4u);
    }
    // A new world counts afresh: its first fault is logged again.
    World world;
    world.createObject("Faulty")->addComponent<Thrower>();
    Boundary::throwIn = "update";
    world.frame(0.02);
    Boundary::throwIn.clear();
    EXPECT_EQ(log->count(LogLevel::Error), 5u);
}

}  // namespace
}  // namespace bg
