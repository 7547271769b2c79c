#include <gtest/gtest.h>

#include "LifecycleJournal.h"
#include "core/base/Fault.h"
#include "support/TestLog.h"

namespace bg {

// Publishes itself the way the game's singletons do.
class WeakRefSingleton : public Component {
public:
    static inline Weak<WeakRefSingleton> instance;
    void onCreate() override { instance = this; }
    int coins = 40;
};

// Reads the singleton every frame, as a HUD would.
class WeakRefReader : public Component {
public:
    void update() override { seen = WeakRefSingleton::instance->coins; }
    int seen = 0;
};

namespace {

TEST(WeakRef, EmptyOnceTheDestroyingFrameEnds) {
    World world;
    SceneObject* root = world.createObject("Root");
    SceneObject* child = world.createObject("Child", root);
    auto* probe = child->addComponent<JournalProbe>();
    Weak<SceneObject> rootRef(root), childRef(child);
    Weak<JournalProbe> probeRef(probe);
    Weak<Component> asComponent(probeRef);
    EXPECT_EQ(asComponent.get(), probe);

    world.destroy(root);
    // Still there for the rest of this frame, marked for destruction.
    EXPECT_EQ(childRef.get(), child);
    EXPECT_TRUE(childRef->destroyRequested());
    EXPECT_EQ(probeRef.get(), probe);
    EXPECT_FALSE(probe->activeAndEnabled());

    world.frame(kFrame);
    EXPECT_FALSE(rootRef);
    EXPECT_TRUE(childRef.empty());
    EXPECT_TRUE(probeRef == nullptr);
    EXPECT_EQ(asComponent.get(), nullptr);
    EXPECT_TRUE(rootRef == childRef);  // both empty
}

TEST(WeakRef, UsingAnEmptyReferenceRaisesAFault) {
    Weak<SceneObject> none;
    try {
        (void)none->name();
        FAIL() << "no fault raised";
    } catch (const Fault& f) {
        EXPECT_STREQ(f.what(), "empty reference to SceneObject used");
    }
    EXPECT_THROW((void)*Weak<JournalProbe>(), Fault);
}

TEST(WeakRef, ARemovedComponentEmptiesItsReferencesOnly) {
    World world;
    SceneObject* o = world.createObject("O");
    auto* probe = o->addComponent<JournalProbe>();
    Weak<SceneObject> objectRef(o);
    Weak<JournalProbe> probeRef(probe);
    o->removeComponent(probe);
    world.frame(kFrame);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(objectRef.get(), o);
}

// Slots are reused; the generation keeps an old reference from reading a newcomer.
TEST(WeakRef, ReusedSlotsDoNotRevive) {
    World world;
    std::vector<Weak<SceneObject>> gone;
    for (int i = 0; i < 4; ++i) {
        SceneObject* o = world.createObject("Gone" + std::to_string(i));
        gone.emplace_back(o);
        world.destroy(o);
        world.frame(kFrame);
    }
    SceneObject* fresh = world.createObject("Fresh");
    Weak<SceneObject> freshRef(fresh);
    for (const auto& ref : gone) {
        EXPECT_FALSE(ref);
        EXPECT_FALSE(ref == freshRef);
    }
    EXPECT_EQ(freshRef.get(), fresh);
}

TEST(WeakRef, AfterASceneLoadOnlyKeptObjectsRemain) {
    World world;
    world.setBuildList({{"Menu", [](World& w) { return w.createObject("Menu") != nullptr; }, {}},
                        {"Play", [](World& w) { return w.createObject("Play") != nullptr; }, {}}});
    ASSERT_TRUE(world.openScene(0));
    SceneObject* services = world.createObject("Services");
    auto* singleton = services->addComponent<WeakRefSingleton>();
    services->keepAcrossLoads();
    Weak<SceneObject> menu(world.find("Menu"));
    Weak<WeakRefSingleton> kept(singleton);
    ASSERT_TRUE(menu);

    world.loadScene("Play");
    world.frame(kFrame);
    EXPECT_FALSE(menu);
    EXPECT_EQ(kept.get(), singleton);
    EXPECT_EQ(WeakRefSingleton::instance.get(), singleton);
    world.clear();
    EXPECT_FALSE(kept);
    EXPECT_FALSE(WeakRefSingleton::instance);
}

// The game's static instance fields read empty once their owner is gone, and a use of one from a
// frame call is a logged fault, not a crash.
TEST(WeakRef, StaticInstanceAfterItsOwnerIsDestroyed) {
    test::ScopedLogCapture log;
    World world;
    SceneObject* bank = world.createObject("Bank");
    bank->addComponent<WeakRefSingleton>();
    auto* reader = world.createObject("Hud")->addComponent<WeakRefReader>();
    world.frame(kFrame);
    EXPECT_EQ(reader->seen, 40);
    world.destroy(bank);
    world.frame(kFrame);
    EXPECT_FALSE(WeakRefSingleton::instance);
    EXPECT_EQ(log->count(LogLevel::Error), 0u);
    world.frame(kFrame);
    EXPECT_TRUE(log->contains(LogLevel::Error,
                              "Fault in Hud (WeakRefReader.update): empty reference to WeakRefSingleton used"));
}

}  // namespace
}  // namespace bg
