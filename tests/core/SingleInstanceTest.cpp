#include <gtest/gtest.h>

#include "core/SingleInstance.h"
#include "core/World.h"
#include "core/content/Reflect.h"

namespace bg {
namespace {

template <InstanceRule Rule, bool Keep>
struct Manager : Component {
    static inline Weak<Manager> instance;
    bool won = false;
    void onCreate() override { won = claimSingleInstance(instance, *this, {Rule, Keep}); }
};
using FirstWins = Manager<InstanceRule::FirstWins, false>;
using LastWins = Manager<InstanceRule::LastWins, false>;
using Kept = Manager<InstanceRule::FirstWins, true>;
using NewcomerStays = Manager<InstanceRule::FirstWinsNewcomerStays, false>;

TEST(SingleInstance, FirstWinsDestroysTheNewcomerUntilTheHolderGoes) {
    registerType<FirstWins>("FirstWinsManager");
    World world;
    FirstWins::instance = nullptr;
    auto* first = world.createObject("A")->addComponent<FirstWins>();
    SceneObject* second = world.createObject("B");
    auto* copy = second->addComponent<FirstWins>();
    EXPECT_TRUE(first->won);
    EXPECT_FALSE(copy->won);
    EXPECT_TRUE(second->destroyRequested());
    world.frame(0.02);
    EXPECT_EQ(FirstWins::instance.get(), first);

    // A holder on its way out counts as gone: the next one claims at once.
    world.destroy(&first->object());
    auto* next = world.createObject("C")->addComponent<FirstWins>();
    EXPECT_TRUE(next->won);
    EXPECT_EQ(FirstWins::instance.get(), next);
}

TEST(SingleInstance, FirstWinsNewcomerStaysKeepsBothAndPublishesTheFirst) {
    registerType<NewcomerStays>("NewcomerStaysManager");
    World world;
    NewcomerStays::instance = nullptr;
    auto* first = world.createObject("A")->addComponent<NewcomerStays>();
    auto* copy = world.createObject("B")->addComponent<NewcomerStays>();
    EXPECT_TRUE(first->won);
    EXPECT_FALSE(copy->won);
    EXPECT_FALSE(copy->object().destroyRequested());
    EXPECT_EQ(NewcomerStays::instance.get(), first);

    // A holder on its way out counts as gone, though its weak reference still reads it.
    world.destroy(&first->object());
    auto* next = world.createObject("C")->addComponent<NewcomerStays>();
    EXPECT_TRUE(next->won);
    EXPECT_EQ(NewcomerStays::instance.get(), next);
}

TEST(SingleInstance, LastWinsReplacesAndKeepMarksTheRoot) {
    registerType<LastWins>("LastWinsManager");
    registerType<Kept>("KeptManager");
    World world;
    LastWins::instance = nullptr;
    Kept::instance = nullptr;
    world.createObject("A")->addComponent<LastWins>();
    auto* last = world.createObject("B")->addComponent<LastWins>();
    EXPECT_EQ(LastWins::instance.get(), last);
    EXPECT_FALSE(world.find("A")->destroyRequested());

    auto* kept = world.createObject("K")->addComponent<Kept>();
    EXPECT_TRUE(kept->object().keptAcrossLoads());
    EXPECT_FALSE(last->object().keptAcrossLoads());
}

}  // namespace
}  // namespace bg
