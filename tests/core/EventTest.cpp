#include <gtest/gtest.h>

#include "core/models/CoreTypes.h"
#include "core/content/Reflect.h"
#include "core/Event.h"
#include "core/SceneObject.h"
#include "core/models/Widgets.h"
#include "core/World.h"
#include "support/TestLog.h"

namespace bg {
namespace {

EventCall clickOf(SceneObject* target) { return EventCall{Weak<SceneObject>(target), "Button", "click", {}}; }

// Two buttons wired to click each other (or one to click itself) make a loop in scene data: the
// chain is cut at a fixed depth with one logged fault, and the game goes on.
TEST(Event, ALoopOfEventsIsCutWithOneFault) {
    registerCoreTypes();
    for (bool pair : {false, true}) {
        test::ScopedLogCapture log;
        World world;
        SceneObject* a = world.createObject("A");
        SceneObject* b = pair ? world.createObject("B") : a;
        auto* first = a->addComponent<Button>();
        int clicks = 0;
        first->onClick.calls.push_back(clickOf(b));
        first->onClick.addListener([&] { ++clicks; });
        if (pair) b->addComponent<Button>()->onClick.calls.push_back(clickOf(a));

        EXPECT_TRUE(first->click());
        EXPECT_EQ(log->count(LogLevel::Error), 1u) << pair;
        EXPECT_TRUE(log->contains(LogLevel::Error, "an event that triggers itself?")) << pair;
        EXPECT_EQ(clicks, pair ? 16 : 32) << pair;
        world.frame(1.0 / 60);
    }
}

// A button whose click list presses itself twice doubles at every level: the calls one click may
// cause are bounded, one fault says so, and the next click gets the whole bound again.
TEST(Event, AnEventReachingItselfTwiceStopsAtTheCallBoundWithOneFault) {
    registerCoreTypes();
    test::ScopedLogCapture log;
    World world;
    SceneObject* a = world.createObject("A");
    auto* button = a->addComponent<Button>();
    button->onClick.calls = {clickOf(a), clickOf(a)};
    int clicks = 0;
    button->onClick.addListener([&] { ++clicks; });
    for (int round = 1; round <= 2; ++round) {
        EXPECT_TRUE(button->click());
        // The same fault at the same place again is counted, not logged again.
        EXPECT_EQ(log->count(LogLevel::Error), 1u);
        EXPECT_TRUE(log->contains(LogLevel::Error, "one event caused 10000 calls"));
        EXPECT_GT(clicks, 3000 * round);
        EXPECT_LE(clicks, 10000 * round);
    }
    world.reportRepeatedFaults();
    EXPECT_EQ(log->count(LogLevel::Error), 2u);
    EXPECT_TRUE(log->contains(LogLevel::Error, "(1 more time, frame ")) << log->entries().back().message;
}

// A call may change the list it was invoked from; the invocation goes on over the list as it was.
class Rewirer : public Component {
public:
    Event* event = nullptr;
    int rewired = 0;
    static void describe(TypeBuilder<Rewirer>& t) {
        t.op("rewire", [](Rewirer& r) {
            ++r.rewired;
            r.event->calls.assign(100, r.event->calls.front());
        });
    }
};
const bool rewirerRegistered = (registerType<Rewirer>("Rewirer"), true);

TEST(Event, ACallThatRewiresItsOwnEventFinishesTheListItStartedWith) {
    World world;
    SceneObject* o = world.createObject("O");
    auto* rewirer = o->addComponent<Rewirer>();
    Event event;
    rewirer->event = &event;
    event.calls.push_back(EventCall{Weak<SceneObject>(o), "Rewirer", "rewire", {}});
    event.calls.push_back(EventCall{Weak<SceneObject>(o), "Rewirer", "rewire", {}});
    event.invoke();
    EXPECT_EQ(rewirer->rewired, 2);
    EXPECT_EQ(event.calls.size(), 100u);
}

}  // namespace
}  // namespace bg
