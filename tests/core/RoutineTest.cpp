#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "LifecycleJournal.h"
#include "core/base/Fault.h"
#include "support/TestLog.h"

namespace bg {
namespace {

enum class Wait { Scaled, Real, Frame };

// Held by a routine's frame as a parameter: reports when the frame is destroyed.
class FrameGuard {
public:
    explicit FrameGuard(bool* destroyed) : destroyed_(destroyed) {}
    FrameGuard(FrameGuard&& other) noexcept : destroyed_(std::exchange(other.destroyed_, nullptr)) {}
    FrameGuard& operator=(FrameGuard&&) = delete;
    ~FrameGuard() {
        if (destroyed_) *destroyed_ = true;
    }

private:
    bool* destroyed_;
};

}  // namespace

class RoutineProbe : public JournalProbe {
public:
    Routine waitOnce(Wait kind, double seconds, std::int64_t* resumedAt) {
        switch (kind) {
            case Wait::Scaled: co_await wait::seconds(seconds); break;
            case Wait::Real: co_await wait::realSeconds(seconds); break;
            case Wait::Frame: co_await wait::nextFrame(); break;
        }
        *resumedAt = world().time().frameCount;
    }
    Routine waitFor(std::function<bool()> condition, std::int64_t* resumedAt) {
        co_await wait::until(std::move(condition));
        *resumedAt = world().time().frameCount;
    }
    Routine tick(int* ticks, FrameGuard) {
        for (;;) {
            ++*ticks;
            co_await wait::nextFrame();
        }
    }
    Routine say(std::string name, int steps) {
        for (int i = 0; i < steps; ++i) {
            note(name + std::to_string(i));
            co_await wait::nextFrame();
        }
        note(name + " done");
    }
    Routine starter() {
        co_await wait::nextFrame();
        note("A0");
        startRoutine(say("B", 2), "B");
        note("A0 after starting B");
        co_await wait::nextFrame();
        note("A1");
    }
    Routine endsItself(bool early, FrameGuard) {
        note("r0");
        co_await wait::nextFrame();
        note("r1");
        if (early) co_return;
        note("unreachable");
    }
    Routine stopsItself(RoutineId* self) {
        note("r0");
        co_await wait::nextFrame();
        stopRoutine(*self);
        note("r1 goes on to its next wait");
        co_await wait::nextFrame();
        note("unreachable");
    }
    Routine deactivatesItsObject() {
        note("r0");
        co_await wait::nextFrame();
        object().setActive(false);
        note("r1 goes on to its next wait");
        co_await wait::nextFrame();
        note("unreachable");
    }
    Routine destroysItsObject() {
        co_await wait::nextFrame();
        world().destroy(&object());
        note("r1 goes on to its next wait");
        co_await wait::nextFrame();
        note("unreachable");
    }
    Routine sleepThenNote(std::string name, Wait kind, double seconds, FrameGuard) {
        if (kind == Wait::Real) co_await wait::realSeconds(seconds);
        else co_await wait::seconds(seconds);
        note(name);
        co_await wait::nextFrame();
        note(name + " again");
    }
    Routine sleepThenStop(double seconds, RoutineId* victim) {
        co_await wait::seconds(seconds);
        note("stopper");
        stopRoutine(*victim);
    }
    Routine sleepThenStopBoth(double seconds, RoutineId* first, RoutineId* second) {
        co_await wait::seconds(seconds);
        stopRoutine(*first);
        stopRoutine(*second);
        co_await wait::nextFrame();
    }
    Routine faults(FrameGuard) {
        co_await wait::nextFrame();
        std::vector<int> slots{1, 2, 3};
        note("slot " + std::to_string(at(slots, 3, "slots")));
    }
};

namespace {

std::int64_t framesUntil(World& world, const std::int64_t& resumedAt, int limit) {
    for (int i = 0; i < limit && resumedAt < 0; ++i) world.frame(kFrame);
    return resumedAt;
}

// ------------------------------------------------------------------------------ waits

TEST(RoutineWait, ResumesOnTheFrameItsClockReaches) {
    struct Case {
        const char* what;
        Wait kind;
        double seconds, timeScale;
        std::int64_t frame;  // frames of 1/60 s, the routine started before the first
    };
    const Case cases[] = {
        {"scaled 1 s", Wait::Scaled, 1.0, 1.0, 60},
        {"scaled 1 s at time scale 0.01 takes 100 real seconds", Wait::Scaled, 1.0, 0.01, 6000},
        {"scaled 0.5 s at time scale 0.01", Wait::Scaled, 0.5, 0.01, 3000},
        {"real 1 s", Wait::Real, 1.0, 1.0, 60},
        {"real 1 s does not stretch at time scale 0.01", Wait::Real, 1.0, 0.01, 60},
        {"shorter than a frame: one frame", Wait::Scaled, 0.001, 1.0, 1},
        {"zero: one frame", Wait::Scaled, 0.0, 1.0, 1},
        {"negative scaled: one frame", Wait::Scaled, -1.0, 1.0, 1},
        {"negative real: one frame", Wait::Real, -1.0, 1.0, 1},
        {"next frame", Wait::Frame, 0.0, 1.0, 1},
        {"next frame at time scale 0.01", Wait::Frame, 0.0, 0.01, 1},
        {"scaled at time scale 0: never", Wait::Scaled, 0.1, 0.0, -1},
    };
    for (const Case& c : cases) {
        World world;
        world.setTimeScale(c.timeScale);
        auto* probe = world.createObject("O")->addComponent<RoutineProbe>();
        std::int64_t resumedAt = -1;
        probe->startRoutine(probe->waitOnce(c.kind, c.seconds, &resumedAt), "waitOnce");
        EXPECT_EQ(framesUntil(world, resumedAt, 7000), c.frame) << c.what;
    }
}

TEST(RoutineWait, StartedMidFrameCountsFromThatFrame) {
    World world;
    auto* probe = world.createObject("O")->addComponent<RoutineProbe>();
    std::int64_t resumedAt = -1;
    probe->atUpdate = [&](JournalProbe&) {
        if (world.time().frameCount == 10) probe->startRoutine(probe->waitOnce(Wait::Scaled, 1.0, &resumedAt));
    };
    EXPECT_EQ(framesUntil(world, resumedAt, 200), 70);
}

// Wherever in frame 10 a one-frame wait begins, it ends in frame 11: never in the routine pass
// of the frame that started it, and never a frame late.
TEST(RoutineWait, OneFrameWaitStartedAnywhereInAFrameEndsInTheNext) {
    using Hook = std::function<void(JournalProbe&)> JournalProbe::*;
    const std::pair<const char*, Hook> cases[] = {
        {"physics step", &JournalProbe::atPhysics},
        {"update", &JournalProbe::atUpdate},
        {"late update", &JournalProbe::atLate},
    };
    for (const auto& [where, hook] : cases) {
        int ticks = 0;
        World world;
        auto* probe = world.createObject("O")->addComponent<RoutineProbe>();
        probe->startRoutine(probe->tick(&ticks, FrameGuard(nullptr)), "older");
        std::int64_t resumedAt = -1;
        probe->*hook = [&](JournalProbe&) {
            if (world.time().frameCount == 10 && resumedAt == -1) {
                resumedAt = -2;
                probe->startRoutine(probe->waitOnce(Wait::Frame, 0, &resumedAt));
            }
        };
        for (int i = 0; i < 12 && resumedAt < 0; ++i) world.frame(kFrame);
        EXPECT_EQ(resumedAt, 11) << where;
    }
}

TEST(RoutineWait, PauseStretchesTheRestOfAScaledWait) {
    World world;
    auto* probe = world.createObject("O")->addComponent<RoutineProbe>();
    std::int64_t resumedAt = -1;
    probe->startRoutine(probe->waitOnce(Wait::Scaled, 1.0, &resumedAt));
    for (int i = 0; i < 30; ++i) world.frame(kFrame);
    world.setTimeScale(0.01);
    EXPECT_EQ(framesUntil(world, resumedAt, 4000), 30 + 3000);
}

TEST(RoutineWait, ConditionIsTestedOncePerFrameFromTheNextFrame) {
    World world;
    auto* probe = world.createObject("O")->addComponent<RoutineProbe>();
    bool ready = false;
    int tests = 0;
    std::int64_t resumedAt = -1;
    probe->startRoutine(probe->waitFor(
        [&] {
            ++tests;
            return ready;
        },
        &resumedAt));
    EXPECT_EQ(tests, 0);
    for (int i = 0; i < 4; ++i) world.frame(kFrame);
    EXPECT_EQ(resumedAt, -1);
    ready = true;
    world.frame(kFrame);
    EXPECT_EQ(resumedAt, 5);
    EXPECT_EQ(tests, 5);
}

TEST(RoutineWait, ConditionAlreadyTrueStillWaitsAFrame) {
    World world;
    auto* probe = world.createObject("O")->addComponent<RoutineProbe>();
    std::int64_t resumedAt = -1;
    probe->startRoutine(probe->waitFor([] { return true; }, &resumedAt));
    EXPECT_EQ(resumedAt, -1);
    EXPECT_EQ(framesUntil(world, resumedAt, 5), 1);
}

TEST(RoutineWait, EmptyConditionWarnsAndResumesNextFrame) {
    test::ScopedLogCapture log;
    World world;
    auto* probe = world.createObject("Panel")->addComponent<RoutineProbe>();
    std::int64_t resumedAt = -1;
    probe->startRoutine(probe->waitFor(nullptr, &resumedAt), "Show");
    EXPECT_TRUE(log->contains(LogLevel::Warning, "Panel (RoutineProbe.Show) waits on an empty condition"));
    EXPECT_EQ(framesUntil(world, resumedAt, 5), 1);
}

TEST(RoutineWait, FaultInAConditionEndsTheRoutine) {
    test::ScopedLogCapture log;
    World world;
    auto* probe = world.createObject("Panel")->addComponent<RoutineProbe>();
    std::int64_t resumedAt = -1;
    probe->startRoutine(probe->waitFor([] { return Weak<SceneObject>()->activeSelf(); }, &resumedAt), "Show");
    world.frame(kFrame);
    world.frame(kFrame);
    EXPECT_EQ(resumedAt, -1);
    EXPECT_EQ(probe->runningRoutines(), 0u);
    EXPECT_EQ(log->count(LogLevel::Error), 1u);
    EXPECT_TRUE(log->contains(LogLevel::Error, "Fault in Panel (RoutineProbe.Show): empty reference"));
}

// A condition may change the world; ending its own routine must not pull the condition away
// from under itself.
TEST(RoutineWait, ConditionThatDeactivatesItsObject) {
    World world;
    SceneObject* o = world.createObject("O");
    auto* probe = o->addComponent<RoutineProbe>();
    std::int64_t resumedAt = -1;
    probe->startRoutine(probe->waitFor(
        [o] {
            o->setActive(false);
            return true;
        },
        &resumedAt));
    world.frame(kFrame);
    world.frame(kFrame);
    EXPECT_EQ(resumedAt, -1);
    EXPECT_EQ(probe->runningRoutines(), 0u);
    EXPECT_EQ(world.routineCount(), 0u);
}

// ------------------------------------------------------------------------------ order

TEST(RoutineOrder, ResumedAfterUpdatesInStartOrder) {
    ScopedJournal j;
    World world;
    auto* probe = world.createObject("O")->addComponent<RoutineProbe>();
    probe->startRoutine(probe->say("X", 3), "X");
    probe->startRoutine(probe->say("Y", 1), "Y");
    probe->startRoutine(probe->say("Z", 3), "Z");
    EXPECT_EQ(j.take(), (Lines{"O:create", "O:enable", "O:X0", "O:Y0", "O:Z0"}));
    world.frame(kFrame);
    EXPECT_EQ(j.take(), (Lines{"O:first", "O:update", "O:X1", "O:Y done", "O:Z1", "O:late"}));
    world.frame(kFrame);
    EXPECT_EQ(j.take(), (Lines{"O:update", "O:X2", "O:Z2", "O:late"}));
}

TEST(RoutineOrder, ARoutineStartedByARoutineRunsAtOnceAndNotAgainThatPass) {
    ScopedJournal j;
    World world;
    auto* probe = world.createObject("O")->addComponent<RoutineProbe>();
    world.frame(kFrame);
    probe->startRoutine(probe->starter(), "A");
    j.take();
    world.frame(kFrame);
    EXPECT_EQ(j.take(), (Lines{"O:update", "O:A0", "O:B0", "O:A0 after starting B", "O:late"}));
    world.frame(kFrame);
    EXPECT_EQ(j.take(), (Lines{"O:update", "O:A1", "O:B1", "O:late"}));
    world.frame(kFrame);
    EXPECT_EQ(j.take(), (Lines{"O:update", "O:B done", "O:late"}));
}

// Deadlines that fall in one frame, set in an order unlike the start order and on both clocks,
// still resume in start order, among the routines waiting one frame.
TEST(RoutineOrder, DueSleepersResumeInStartOrderWhenDeadlinesShareAFrame) {
    ScopedJournal j;
    World world;
    auto* probe = world.createObject("O")->addComponent<RoutineProbe>();
    // Frame 60 covers scaled and real times in (59/60, 60/60]; every deadline below lands there.
    probe->startRoutine(probe->sleepThenNote("A", Wait::Scaled, 1.0, FrameGuard(nullptr)), "A");
    probe->startRoutine(probe->say("B", 100), "B");
    probe->startRoutine(probe->sleepThenNote("C", Wait::Real, 0.99, FrameGuard(nullptr)), "C");
    probe->startRoutine(probe->sleepThenNote("D", Wait::Scaled, 0.985, FrameGuard(nullptr)), "D");
    probe->atUpdate = [&](JournalProbe&) {
        if (world.time().frameCount == 30)  // deadline 30/60 + 0.5 s: also frame 60
            probe->startRoutine(probe->sleepThenNote("E", Wait::Scaled, 0.5, FrameGuard(nullptr)), "E");
        if (world.time().frameCount == 45)  // frame 59: one frame early, and before the others
            probe->startRoutine(probe->sleepThenNote("F", Wait::Scaled, 0.23, FrameGuard(nullptr)), "F");
    };
    for (int i = 0; i < 58; ++i) world.frame(kFrame);
    j.take();
    world.frame(kFrame);
    EXPECT_EQ(j.take(), (Lines{"O:update", "O:B59", "O:F", "O:late"}));
    world.frame(kFrame);
    EXPECT_EQ(j.take(), (Lines{"O:update", "O:A", "O:B60", "O:C", "O:D", "O:E", "O:F again", "O:late"}));
    world.frame(kFrame);
    EXPECT_EQ(j.take(), (Lines{"O:update", "O:A again", "O:B61", "O:C again", "O:D again", "O:E again", "O:late"}));
    EXPECT_EQ(world.routineCount(), 1u);
}

// A sleeper that is due in this frame but stopped by a routine resumed before it in the same
// pass does not resume, and its frame is destroyed at once.
TEST(RoutineOrder, DueSleeperStoppedEarlierInThePassDoesNotResume) {
    ScopedJournal j;
    bool destroyed = false;
    World world;
    auto* probe = world.createObject("O")->addComponent<RoutineProbe>();
    RoutineId victim;
    probe->startRoutine(probe->sleepThenStop(0.5, &victim), "stopper");
    victim = probe->startRoutine(probe->sleepThenNote("victim", Wait::Scaled, 0.5, FrameGuard(&destroyed)), "victim");
    for (int i = 0; i < 29; ++i) world.frame(kFrame);
    EXPECT_FALSE(destroyed);
    j.take();
    world.frame(kFrame);
    EXPECT_EQ(j.take(), (Lines{"O:update", "O:stopper", "O:late"}));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(world.routineCount(), 0u);
    EXPECT_EQ(probe->runningRoutines(), 0u);
}

// A due sleeper stops two routines waiting a frame: one started before it, already resumed in
// this pass, and one started after it, not reached yet. Neither runs again, and the routines
// around them keep their turns.
TEST(RoutineOrder, DueSleeperStopsRoutinesResumedBeforeItAndNotYetReached) {
    World world;
    auto* probe = world.createObject("O")->addComponent<RoutineProbe>();
    int ticksA = 0, ticksB = 0, ticksC = 0;
    bool goneA = false, goneB = false;
    RoutineId a = probe->startRoutine(probe->tick(&ticksA, FrameGuard(&goneA)), "A");
    RoutineId b;
    probe->startRoutine(probe->sleepThenStopBoth(0.5, &a, &b), "stopper");
    b = probe->startRoutine(probe->tick(&ticksB, FrameGuard(&goneB)), "B");
    probe->startRoutine(probe->tick(&ticksC, FrameGuard(nullptr)), "C");
    for (int i = 0; i < 29; ++i) world.frame(kFrame);
    EXPECT_EQ(ticksA, 30);
    EXPECT_FALSE(goneA || goneB);
    world.frame(kFrame);  // the stopper wakes, between A and B
    EXPECT_EQ(ticksA, 31);
    EXPECT_EQ(ticksB, 30);
    EXPECT_EQ(ticksC, 31);
    EXPECT_TRUE(goneA && goneB);
    for (int i = 0; i < 3; ++i) world.frame(kFrame);
    EXPECT_EQ(ticksA, 31);
    EXPECT_EQ(ticksB, 30);
    EXPECT_EQ(ticksC, 34);
    EXPECT_EQ(world.routineCount(), 1u);
}

// ------------------------------------------------------------------------------ ending

TEST(RoutineEnd, EndsWithItsOwnerButNotOnDisable) {
    struct Case {
        const char* what;
        std::function<void(World&, SceneObject& parent, RoutineProbe&, RoutineId)> act;
        bool ends;
    };
    const Case cases[] = {
        {"object deactivated", [](World&, SceneObject&, RoutineProbe& p, RoutineId) { p.object().setActive(false); },
         true},
        {"parent deactivated", [](World&, SceneObject& parent, RoutineProbe&, RoutineId) { parent.setActive(false); },
         true},
        {"object destroyed", [](World& w, SceneObject&, RoutineProbe& p, RoutineId) { w.destroy(&p.object()); },
         true},
        {"parent destroyed", [](World& w, SceneObject& parent, RoutineProbe&, RoutineId) { w.destroy(&parent); },
         true},
        {"component removed",
         [](World&, SceneObject&, RoutineProbe& p, RoutineId) { p.object().removeComponent(&p); }, true},
        {"stopRoutine", [](World&, SceneObject&, RoutineProbe& p, RoutineId id) { p.stopRoutine(id); }, true},
        {"stopAllRoutines", [](World&, SceneObject&, RoutineProbe& p, RoutineId) { p.stopAllRoutines(); }, true},
        {"component disabled", [](World&, SceneObject&, RoutineProbe& p, RoutineId) { p.setEnabled(false); },
         false},
        {"another component's object deactivated",
         [](World& w, SceneObject&, RoutineProbe&, RoutineId) { w.find("Other")->setActive(false); }, false},
    };
    for (const Case& c : cases) {
        int ticks = 0;  // before the world: routines still running write them as it ends
        bool destroyed = false;
        World world;
        SceneObject* parent = world.createObject("Parent");
        auto* probe = world.createObject("Child", parent)->addComponent<RoutineProbe>();
        world.createObject("Other")->addComponent<RoutineProbe>();
        RoutineId id = probe->startRoutine(probe->tick(&ticks, FrameGuard(&destroyed)), "tick");
        world.frame(kFrame);
        ASSERT_EQ(ticks, 2) << c.what;
        c.act(world, *parent, *probe, id);
        EXPECT_EQ(destroyed, c.ends) << c.what;
        for (int i = 0; i < 3; ++i) world.frame(kFrame);
        EXPECT_EQ(ticks, c.ends ? 2 : 5) << c.what;
        EXPECT_EQ(world.routineCount(), c.ends ? 0u : 1u) << c.what;
        if (c.ends) {  // coming back does not revive it
            for (const char* path : {"Parent", "Parent/Child"})
                if (SceneObject* o = world.find(path)) o->setActive(true);
            world.frame(kFrame);
            EXPECT_EQ(ticks, 2) << c.what;
        }
    }
}

TEST(RoutineEnd, EndingItselfDestroysItsFrameAtOnce) {
    ScopedJournal j;
    bool destroyed = false;
    World world;
    auto* probe = world.createObject("O")->addComponent<RoutineProbe>();
    probe->startRoutine(probe->endsItself(true, FrameGuard(&destroyed)), "endsItself");
    EXPECT_EQ(probe->runningRoutines(), 1u);
    j.take();
    world.frame(kFrame);
    EXPECT_EQ(j.take(), (Lines{"O:first", "O:update", "O:r1", "O:late"}));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(probe->runningRoutines(), 0u);
    EXPECT_EQ(world.routineCount(), 0u);
}

// A routine that ends itself by a stop, a deactivation or a destroy runs on to its next wait
// (there is no way to leave a coroutine in the middle), and no further.
TEST(RoutineEnd, EndingItselfFromInsideRunsToTheNextWait) {
    ScopedJournal j;
    World world;
    auto* stopper = world.createObject("Stopper")->addComponent<RoutineProbe>();
    auto* deactivator = world.createObject("Deactivator")->addComponent<RoutineProbe>();
    auto* destroyer = world.createObject("Destroyer")->addComponent<RoutineProbe>();
    RoutineId self = stopper->startRoutine(stopper->stopsItself(&self), "stopsItself");
    deactivator->startRoutine(deactivator->deactivatesItsObject(), "deactivatesItsObject");
    destroyer->startRoutine(destroyer->destroysItsObject(), "destroysItsObject");
    EXPECT_EQ(world.routineCount(), 3u);
    j.take();
    world.frame(kFrame);
    EXPECT_EQ(j.take(), (Lines{"Stopper:first", "Deactivator:first", "Destroyer:first", "Stopper:update",
                               "Deactivator:update", "Destroyer:update", "Stopper:r1 goes on to its next wait",
                               "Deactivator:disable", "Deactivator:r1 goes on to its next wait",
                               "Destroyer:r1 goes on to its next wait", "Stopper:late", "Destroyer:disable",
                               "Destroyer:destroy"}));
    EXPECT_EQ(world.routineCount(), 0u);
    world.frame(kFrame);
    EXPECT_EQ(j.take(), (Lines{"Stopper:update", "Stopper:late"}));
}

TEST(RoutineEnd, FaultIsLoggedAndOnlyThatRoutineEnds) {
    test::ScopedLogCapture log;
    ScopedJournal j;
    bool faultyDestroyed = false, otherDestroyed = false;  // before the world, which outlives the frames
    int ticks = 0;
    World world;
    auto* probe = world.createObject("Root")->addComponent<RoutineProbe>();
    probe->startRoutine(probe->faults(FrameGuard(&faultyDestroyed)), "CountSlots");
    probe->startRoutine(probe->tick(&ticks, FrameGuard(&otherDestroyed)), "tick");
    world.frame(kFrame);
    world.frame(kFrame);
    EXPECT_TRUE(log->contains(LogLevel::Error,
                              "Fault in Root (RoutineProbe.CountSlots): index 3 is outside slots of length 3"));
    EXPECT_EQ(log->count(LogLevel::Error), 1u);
    EXPECT_TRUE(faultyDestroyed);
    EXPECT_FALSE(otherDestroyed);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(probe->runningRoutines(), 1u);
    EXPECT_EQ(j.take(), (Lines{"Root:create", "Root:enable", "Root:first", "Root:update", "Root:late",
                               "Root:update", "Root:late"}));
}

TEST(RoutineEnd, NotStartedOnAnInactiveObject) {
    test::ScopedLogCapture log;
    World world;
    SceneObject* o = world.createObject("Hidden");
    auto* probe = o->addComponent<RoutineProbe>();
    o->setActive(false);
    int ticks = 0;
    bool destroyed = false;
    RoutineId id = probe->startRoutine(probe->tick(&ticks, FrameGuard(&destroyed)), "tick");
    EXPECT_FALSE(id);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(log->contains(LogLevel::Warning, "Routine \"tick\" not started"));
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST(RoutineEnd, StaleIdsAreIgnored) {
    int ticks = 0, otherTicks = 0;
    bool destroyed = false, otherDestroyed = false;
    World world;
    auto* probe = world.createObject("O")->addComponent<RoutineProbe>();
    auto* other = world.createObject("P")->addComponent<RoutineProbe>();
    RoutineId first = probe->startRoutine(probe->tick(&ticks, FrameGuard(&destroyed)));
    probe->stopRoutine(first);
    RoutineId second = probe->startRoutine(probe->tick(&ticks, FrameGuard(&destroyed)));
    probe->stopRoutine(first);                                  // already ended
    other->stopRoutine(second);                                 // not its routine
    other->startRoutine(other->tick(&otherTicks, FrameGuard(&otherDestroyed)));
    world.frame(kFrame);
    EXPECT_NE(first, second);
    EXPECT_EQ(probe->runningRoutines(), 1u);
    EXPECT_EQ(other->runningRoutines(), 1u);
    EXPECT_EQ(world.routineCount(), 2u);
}

TEST(RoutineEnd, WorldTeardownDestroysWaitingFrames) {
    bool destroyed = false;
    int ticks = 0;
    {
        World world;
        auto* probe = world.createObject("O")->addComponent<RoutineProbe>();
        probe->startRoutine(probe->tick(&ticks, FrameGuard(&destroyed)));
        world.frame(kFrame);
    }
    EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace bg
