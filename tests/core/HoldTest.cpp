// A system holding the game: both clocks stand still, nothing of the game runs, only the systems'
// held-frame work does, and waits of either clock resume after the same amount of play.
#include <gtest/gtest.h>

#include <vector>

#include "LifecycleJournal.h"

namespace bg {
namespace {

class Holder final : public WorldSystem {
public:
    explicit Holder(World& world) : world_(world) { world_.addSystem(this); }
    ~Holder() override { world_.removeSystem(this); }

    bool holding = false;
    std::vector<double> heldSeconds;  // whileHeld's real seconds, one entry per held frame
    std::vector<bool> changes;
    int updates = 0;

    bool holdsGame() const override { return holding; }
    void whileHeld(double realDelta) override { heldSeconds.push_back(realDelta); }
    void heldChanged(bool held) override { changes.push_back(held); }
    void update() override { ++updates; }

private:
    World& world_;
};

class Waiter : public JournalProbe {
public:
    std::int64_t scaledAt = -1, realAt = -1;
    Routine waitScaled(double s) {
        co_await wait::seconds(s);
        scaledAt = world().time().frameCount;
    }
    Routine waitReal(double s) {
        co_await wait::realSeconds(s);
        realAt = world().time().frameCount;
    }
};

}  // namespace

TEST(Hold, AHeldFrameRunsNothingOfTheGameAndBothClocksStandStill) {
    World world;
    Holder holder(world);
    auto* waiter = world.createObject("Waiter")->addComponent<Waiter>();
    world.frame(0.1);
    waiter->startRoutine(waiter->waitScaled(1.0), "waitScaled");
    waiter->startRoutine(waiter->waitReal(1.0), "waitReal");
    world.frame(0.5);
    const Time before = world.time();
    const int updates = waiter->updates;

    holder.holding = true;
    for (int i = 0; i < 30; ++i) world.frame(0.5);  // 15 s of an ad
    EXPECT_TRUE(world.held());
    EXPECT_EQ(waiter->updates, updates);
    EXPECT_EQ(holder.updates, 2);
    EXPECT_DOUBLE_EQ(world.time().time, before.time);
    EXPECT_DOUBLE_EQ(world.time().realTime, before.realTime);
    EXPECT_DOUBLE_EQ(world.time().deltaTime, 0.0);
    EXPECT_DOUBLE_EQ(world.time().realDeltaTime, 0.0);
    EXPECT_EQ(world.time().frameCount, before.frameCount + 30);  // the log's frame stamp goes on
    EXPECT_EQ(holder.heldSeconds, std::vector<double>(30, 0.5));
    EXPECT_EQ(waiter->scaledAt, -1);
    EXPECT_EQ(waiter->realAt, -1);

    holder.holding = false;
    world.frame(0.25);
    EXPECT_FALSE(world.held());
    EXPECT_EQ(waiter->updates, updates + 1);
    EXPECT_EQ(waiter->scaledAt, -1);  // 0.75 s of play since the waits began
    world.frame(0.25);
    EXPECT_EQ(waiter->scaledAt, world.time().frameCount);  // 1 s of play: both end together
    EXPECT_EQ(waiter->realAt, world.time().frameCount);
    EXPECT_EQ(holder.changes, (std::vector<bool>{true, false}));
}

}  // namespace bg
