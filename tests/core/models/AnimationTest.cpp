#include <map>

#include <gtest/gtest.h>

#include "core/models/Animation.h"
#include "core/models/CoreTypes.h"
#include "core/World.h"
#include "support/TestLog.h"

namespace bg {
namespace {

// Installs a set library for one test and removes it again.
class SetLibrary {
public:
    SetLibrary() {
        for (const char* name : {"Stand_Walk", "Stand_Run"}) {
            auto set = std::make_shared<AnimationSet>(name);
            set->states = {{"Idle", 2.0, true}, {"Wave", 0.5, false}};
            set->defaultState = "Idle";
            sets_[name] = set;
        }
        AnimationSets::setSource([this](std::string_view name) -> std::shared_ptr<const AnimationSet> {
            auto it = sets_.find(std::string(name));
            return it == sets_.end() ? nullptr : it->second;
        });
    }
    ~SetLibrary() { AnimationSets::setSource(nullptr); }
    const AnimationSet* authored(const std::string& name) { return sets_.at(name).get(); }

private:
    std::map<std::string, std::shared_ptr<AnimationSet>> sets_;
};

TEST(Animator, EverySwitchRunsAFreshCopyOfTheNamedSet) {
    registerCoreTypes();
    SetLibrary library;
    World world;
    auto* animator = world.createObject("Baby")->addComponent<Animator>();

    animator->setAnimationSet("Stand_Walk");
    std::shared_ptr<AnimationSet> first = animator->animationSet;
    animator->setTrigger("Jump");
    animator->setBool("Grounded", true);
    animator->setAnimationSet("Stand_Walk");

    ASSERT_TRUE(animator->animationSet);
    EXPECT_NE(animator->animationSet, first);
    EXPECT_NE(animator->animationSet.get(), library.authored("Stand_Walk"));
    EXPECT_EQ(animator->animationSet->name(), "Stand_Walk");
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FALSE(animator->isTriggerSet("Jump"));  // a fresh controller has fresh parameters
    EXPECT_FALSE(animator->getBool("Grounded"));
    EXPECT_EQ(animator->setLoads(), 2);
}

TEST(Animator, MissingSetIsAFaultAndKeepsTheCurrentOne) {
    registerCoreTypes();
    SetLibrary library;
    test::ScopedLogCapture log;
    World world;
    SceneObject* baby = world.createObject("Baby");
    auto* animator = baby->addComponent<Animator>();
    animator->setAnimationSet("Stand_Run");
    std::shared_ptr<AnimationSet> before = animator->animationSet;

    // The way a mode button reaches it: an editor-bound event naming the operation.
    Event click;
    click.calls.push_back({baby, "Animator", "setAnimationSet", std::string("Crawl_Walk")});
    click.invoke();

    EXPECT_TRUE(log->contains(LogLevel::Error, "Fault in Baby (Animator.setAnimationSet)"));
    EXPECT_TRUE(log->contains(LogLevel::Error, "\"Crawl_Walk\""));
    EXPECT_EQ(animator->animationSet, before);
    EXPECT_EQ(animator->setLoads(), 1);
}

TEST(Animator, StateTimeFollowsScaledTime) {
    registerCoreTypes();
    SetLibrary library;
    World world;
    auto* animator = world.createObject("Baby")->addComponent<Animator>();
    animator->setAnimationSet("Stand_Walk");
    for (int i = 0; i < 5; ++i) world.frame(0.1);
    EXPECT_NEAR(animator->normalizedTime(), 0.25, 1e-9);  // 0.5 s of a 2 s loop

    world.setTimeScale(0.01);
    for (int i = 0; i < 10; ++i) world.frame(0.1);
    EXPECT_NEAR(animator->normalizedTime(), 0.255, 1e-9);

    world.setTimeScale(1);
    animator->play("Wave");  // 0.5 s, not looping
    for (int i = 0; i < 10; ++i) world.frame(0.1);
    EXPECT_EQ(animator->normalizedTime(), 1.0);

    test::ScopedLogCapture log;
    animator->play("Nope");
    EXPECT_EQ(animator->currentState(), "Wave");
    EXPECT_TRUE(log->contains(LogLevel::Warning, "no state \"Nope\""));
}

// ------------------------------------------------------------------------------------ cutscenes

struct CutsceneRig {
    World world;
    SceneObject* door = world.createObject("Door");
    SceneObject* cart = world.createObject("Cart");
    CutscenePlayer* player = nullptr;
    int stops = 0;

    explicit CutsceneRig(WrapMode wrap = WrapMode::None) {
        registerCoreTypes();
        // Fields are set before the object comes alive, as a scene does.
        SceneObject* director = world.createObject("Director");
        director->setActive(false);
        player = director->addComponent<CutscenePlayer>();
        player->playOnCreate = false;
        player->wrapMode = wrap;
        player->sequence.duration = 1.0f;
        player->sequence.activations.push_back({door, {glm::vec2(0.2f, 0.4f)}});
        TransformTrack move;
        move.target = cart;
        move.keys = {{0.0f, {0, 0, 0}, {1, 0, 0, 0}}, {1.0f, {10, 0, 0}, {1, 0, 0, 0}}};
        player->sequence.transforms.push_back(move);
        player->onStopped.addListener([this] { ++stops; });
        director->setActive(true);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(0.1);
    }
    float cartX() const { return cart->transform().localPosition.x; }
};

TEST(CutscenePlayer, TracksFollowThePlayheadThroughPauseAndSlowTime) {
    CutsceneRig rig;
    rig.player->play();
    EXPECT_FALSE(rig.door->activeSelf());  // applied at once, at time 0
    rig.frames(1);
    EXPECT_NEAR(rig.cartX(), 1.0f, 1e-4);
    EXPECT_FALSE(rig.door->activeSelf());
    rig.frames(2);
    EXPECT_TRUE(rig.door->activeSelf());
    EXPECT_NEAR(rig.cartX(), 3.0f, 1e-4);

    rig.player->pause();
    rig.frames(5);
    EXPECT_EQ(rig.player->state(), PlayState::Paused);
    EXPECT_NEAR(rig.player->time(), 0.3, 1e-9);
    EXPECT_TRUE(rig.door->activeSelf());

    rig.player->play();
    rig.world.setTimeScale(0.01);
    rig.frames(10);
    EXPECT_NEAR(rig.player->time(), 0.31, 1e-9);

    rig.world.setTimeScale(1);
    rig.frames(2);
    EXPECT_FALSE(rig.door->activeSelf());  // past the interval's end
    rig.frames(5);
    EXPECT_EQ(rig.player->state(), PlayState::Stopped);
    EXPECT_TRUE(rig.player->finished());
    EXPECT_EQ(rig.player->time(), 0.0);
    EXPECT_FLOAT_EQ(rig.cartX(), 10.0f);  // the last effect stays
    EXPECT_EQ(rig.stops, 1);
    rig.frames(3);
    EXPECT_EQ(rig.stops, 1);
}

TEST(CutscenePlayer, StopRewindsAndReportsOnce) {
    CutsceneRig rig;
    rig.player->stop();  // already stopped: no report
    rig.player->play();
    rig.frames(5);
    rig.player->stop();
    rig.player->stop();
    EXPECT_EQ(rig.stops, 1);
    EXPECT_FALSE(rig.player->finished());
    EXPECT_EQ(rig.player->time(), 0.0);
    EXPECT_NEAR(rig.cartX(), 5.0f, 1e-4);
    rig.player->play();
    EXPECT_NEAR(rig.cartX(), 0.0f, 1e-4);
}

TEST(CutscenePlayer, EndOfSequenceByWrapMode) {
    struct Case {
        WrapMode wrap;
        PlayState state;
        double time;
        int stops;
    };
    for (Case c : {Case{WrapMode::None, PlayState::Stopped, 0.0, 1}, Case{WrapMode::Hold, PlayState::Playing, 1.0, 0},
                   Case{WrapMode::Loop, PlayState::Playing, 0.3, 0}}) {
        CutsceneRig rig(c.wrap);
        int signals = 0;
        SequenceSignal signal;
        signal.time = 0.5f;
        signal.event.addListener([&] { ++signals; });
        rig.player->sequence.signals.push_back(signal);
        rig.player->play();
        rig.frames(13);
        EXPECT_EQ(rig.player->state(), c.state) << static_cast<int>(c.wrap);
        EXPECT_NEAR(rig.player->time(), c.time, 1e-6) << static_cast<int>(c.wrap);
        EXPECT_EQ(rig.stops, c.stops) << static_cast<int>(c.wrap);
        EXPECT_EQ(signals, 1) << static_cast<int>(c.wrap);
    }
}

// ------------------------------------------------------------------------------------ scene data

class NameReader : public FieldReader {
public:
    explicit NameReader(World& world) : world_(world) {}
    void error(std::string message) override { errors.push_back(std::move(message)); }
    SceneObject* resolveObject(const json& ref) override {
        SceneObject* o = ref.is_string() ? world_.find(ref.get<std::string>()) : nullptr;
        if (!o) error("no object " + ref.dump());
        return o;
    }
    Component* resolveComponent(const json&, const TypeInfo&) override { return nullptr; }
    std::shared_ptr<Asset> resolveAsset(const json&, std::type_index, std::string_view) override { return nullptr; }
    void pushPath(std::string) override {}
    void popPath() override {}
    std::vector<std::string> errors;

private:
    World& world_;
};

TEST(CutscenePlayer, SequenceReadsFromSceneData) {
    registerCoreTypes();
    World world;
    SceneObject* door = world.createObject("Door");
    auto* player = world.createObject("Director")->addComponent<CutscenePlayer>();
    json data = json::parse(R"({
        "playOnCreate": false,
        "wrapMode": "Hold",
        "sequence": {
            "duration": 2,
            "activations": [{"target": "Door", "intervals": [[0, 0.5], [1, 1.5]]}],
            "transforms": [{"target": "Door", "animateRotation": true,
                            "keys": [{"time": 0, "position": [0, 1, 0]},
                                     {"time": 2, "position": [4, 1, 0], "rotation": {"euler": [0, 90, 0]}}]}]
        }
    })");
    NameReader reader(world);
    const TypeInfo& type = *TypeRegistry::global().find("CutscenePlayer");
    ASSERT_TRUE(readFields(player, type.fields(), data, reader, type.name())) << reader.errors.front();
    EXPECT_EQ(player->wrapMode, WrapMode::Hold);
    ASSERT_EQ(player->sequence.activations.size(), 1u);
    EXPECT_EQ(player->sequence.activations[0].target.get(), door);
    EXPECT_EQ(player->sequence.activations[0].intervals[1], glm::vec2(1, 1.5));
    ASSERT_EQ(player->sequence.transforms[0].keys.size(), 2u);
    glm::vec3 facing = player->sequence.transforms[0].keys[1].rotation * glm::vec3(0, 0, 1);
    EXPECT_NEAR(facing.x, 1.0f, 1e-5);

    json bad = json::parse(R"({"wrapMode": "Bounce"})");
    EXPECT_FALSE(readFields(player, type.fields(), bad, reader, type.name()));
    EXPECT_EQ(player->wrapMode, WrapMode::Hold);
}

}  // namespace
}  // namespace bg
