#include <gtest/gtest.h>

#include <functional>

#include <filesystem>
#include <fstream>

#include "core/Event.h"
#include "core/base/Files.h"
#include "core/content/CookedScene.h"
#include "core/content/Reflect.h"
#include "core/content/SceneFile.h"
#include "core/World.h"
#include "support/TestLog.h"
#include "support/TempFolder.h"
#include "support/WorldShape.h"

namespace bg {

enum class Mood { Calm, Sleepy, Hungry };
template <>
struct EnumNames<Mood> {
    static constexpr std::array names{"Calm", "Sleepy", "Hungry"};
};

namespace {

// A base that comes before Component, so that Component is not at the start of the object.
class Chatter {
public:
    virtual ~Chatter() = default;
    virtual void chat() {}
    long long pad = 7;
};

int countersMade = 0;
int countersCreated = 0;

class Counter : public Chatter, public Component {
public:
    Counter() { ++countersMade; }
    int value = 0;
    std::string said;
    bool flag = false;
    float scaleBy = 1.0f;
    Weak<SceneObject> picked;

    void onCreate() override { ++countersCreated; }

    static void describe(TypeBuilder<Counter>& t) {
        t.field("value", &Counter::value);
        t.op("add", [](Counter& c, int n) { c.value += n; });
        t.op("reset", [](Counter& c) { c.value = 0; });
        t.op("say", [](Counter& c, std::string s) { c.said = std::move(s); });
        t.op("setFlag", [](Counter& c, bool b) { c.flag = b; });
        t.op("scale", [](Counter& c, float f) { c.scaleBy = f; });
        t.op("pick", [](Counter& c, SceneObject* o) { c.picked = o; });
    }
};

struct Step {
    std::string label;
    Weak<SceneObject> target;
    static void describe(RecordBuilder<Step>& b) {
        b.field("label", &Step::label);
        b.field("target", &Step::target);
    }
};

// One field of every kind a scene can set.
class EveryField : public Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    double precise = 0;
    std::string label;
    Mood mood = Mood::Calm;
    glm::vec2 v2{0.0f};
    glm::vec3 v3{0.0f};
    glm::vec4 v4{0.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    Color tint;
    Weak<SceneObject> target;
    Weak<Counter> counter;
    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Material> material;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<AnimationSet> moves;
    std::vector<int> numbers;
    std::vector<bool> switches;
    std::vector<std::string> words;
    std::vector<Weak<SceneObject>> targets;
    std::vector<std::shared_ptr<AudioClip>> clips;
    std::vector<Step> steps;
    Event onDone;
    std::vector<float> speeds;
    std::vector<double> fractions;
    std::vector<Mood> moods;
    std::vector<glm::vec3> points;
    std::vector<glm::quat> turns;
    std::vector<Color> tints;
    std::vector<Weak<Counter>> counters;
    std::vector<std::shared_ptr<Sprite>> sprites;
    std::vector<Event> reactions;

    static void describe(TypeBuilder<EveryField>& t) {
        t.field("flag", &EveryField::flag);
        t.field("count", &EveryField::count);
        t.field("speed", &EveryField::speed);
        t.field("precise", &EveryField::precise);
        t.field("label", &EveryField::label);
        t.field("mood", &EveryField::mood);
        t.field("v2", &EveryField::v2);
        t.field("v3", &EveryField::v3);
        t.field("v4", &EveryField::v4);
        t.field("turn", &EveryField::turn);
        t.field("tint", &EveryField::tint);
        t.field("target", &EveryField::target);
        t.field("counter", &EveryField::counter);
        t.field("clip", &EveryField::clip);
        t.field("texture", &EveryField::texture);
        t.field("sprite", &EveryField::sprite);
        t.field("material", &EveryField::material);
        t.field("mesh", &EveryField::mesh);
        t.field("moves", &EveryField::moves);
        t.field("numbers", &EveryField::numbers);
        t.field("switches", &EveryField::switches);
        t.field("words", &EveryField::words);
        t.field("targets", &EveryField::targets);
        t.field("clips", &EveryField::clips);
        t.field("steps", &EveryField::steps);
        t.field("onDone", &EveryField::onDone);
        t.field("speeds", &EveryField::speeds);
        t.field("fractions", &EveryField::fractions);
        t.field("moods", &EveryField::moods);
        t.field("points", &EveryField::points);
        t.field("turns", &EveryField::turns);
        t.field("tints", &EveryField::tints);
        t.field("counters", &EveryField::counters);
        t.field("sprites", &EveryField::sprites);
        t.field("reactions", &EveryField::reactions);
    }
};

constexpr const char* kAssets = R"({
  "textures": {"coin": {"width": 64, "height": 32, "file": "textures/coin.png"}},
  "clips": {"click": {"length": 0.25, "file": "audio/click.wav"}},
  "sprites": {"coinIcon": {"texture": "coin"}},
  "meshes": {"cube": {}},
  "materials": {"skin": {"color": "#FF800040", "mainTexture": "coin", "textures": {"detail": "coin"},
                         "colors": {"tint": [0, 0.5, 1]}}},
  "animationSets": {"baby": {"states": [{"name": "idle", "length": 2}, {"name": "crawl", "loop": false}]}}
})";

// Written in the form saveScene writes, so that saving it again must give the same document.
constexpr const char* kEveryKind = R"({"format": 1, "objects": [
  {"name": "Root", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 1, 0, 0], "scale": [2, 2, 2],
   "components": [{"type": "EveryField", "fields": {
     "flag": true, "count": -7, "speed": 2.5, "precise": 0.125, "label": "hello", "mood": "Sleepy",
     "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "turn": [0, 0, 1, 0], "tint": [1, 0.5, 0.25, 1],
     "target": "Root/Panel/Button",
     "counter": {"object": {"id": "id1"}, "component": "Counter", "index": 1},
     "clip": "click", "texture": "coin", "sprite": "coinIcon", "material": "skin", "mesh": "cube", "moves": "baby",
     "numbers": [1, 2, 3], "switches": [true, false, true], "words": ["a", "b"],
     "targets": ["Root", null, "Root/Panel"], "clips": ["click", null],
     "steps": [{"label": "first", "target": "Root/Panel"}, {"label": "second", "target": null}],
     "speeds": [0.5, -2], "fractions": [0.25], "moods": ["Hungry", "Calm"], "points": [[1, 2, 3], [0, 0, -1]],
     "turns": [[0, 1, 0, 0]], "tints": [[1, 0, 0, 1], [0, 0, 1, 0.5]],
     "counters": [{"object": "Root/Panel/Button", "component": "Counter"}, null], "sprites": ["coinIcon"],
     "reactions": [[], [{"target": "Root/Panel/Button", "component": "Counter", "operation": "reset"}]],
     "onDone": [
       {"target": "Root/Panel/Button", "component": "Counter", "operation": "add", "arg": 2},
       {"target": {"id": "id1"}, "component": "Counter", "operation": "reset"},
       {"target": {"id": "id1"}, "component": "Counter", "operation": "say", "arg": "hi"},
       {"target": {"id": "id1"}, "component": "Counter", "operation": "setFlag", "arg": true},
       {"target": {"id": "id1"}, "component": "Counter", "operation": "scale", "arg": 0.5},
       {"target": {"id": "id1"}, "component": "Counter", "operation": "pick", "arg": {"object": "Root/Panel"}}]}}],
   "children": [
     {"name": "Panel", "active": false, "children": [
       {"name": "Button", "components": [{"type": "Counter", "enabled": false, "fields": {"value": 3}}]}]},
     {"name": "Twin", "components": [{"type": "Counter", "fields": {"value": 1}}]},
     {"name": "Twin", "id": "id1", "components": [{"type": "Counter", "fields": {"value": 2}},
                                                  {"type": "Counter", "fields": {"value": 5}}]}]},
  {"name": "Second", "active": false}
]})";

class SceneFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registerType<Counter>("Counter");
        registerType<EveryField>("EveryField");
    }
    void SetUp() override {
        std::vector<ContentProblem> problems;
        ASSERT_TRUE(assets.loadText(kAssets, "assets.json", problems)) << problems.front().text();
    }
    bool load(World& world, std::string_view text, std::vector<SceneObject*>* roots = nullptr) {
        problems.clear();
        return loadSceneText(world, text, "test.json", assets, problems, roots);
    }
    std::string problemText() const {
        std::string out;
        for (const auto& p : problems) out += p.text() + "\n";
        return out;
    }

    AssetLibrary assets;
    std::vector<ContentProblem> problems;
    test::ScopedLogCapture log;
};

TEST_F(SceneFileTest, EveryFieldKindSurvivesARoundTrip) {
    World world;
    std::vector<SceneObject*> roots;
    ASSERT_TRUE(load(world, kEveryKind, &roots)) << problemText();
    ASSERT_EQ(roots.size(), 2u);

    // What was read landed where it belongs (Counter's Component base is not at its start).
    auto* every = roots[0]->getComponent<EveryField>();
    ASSERT_NE(every, nullptr);
    EXPECT_EQ(every->mood, Mood::Sleepy);
    EXPECT_EQ(every->target.get(), world.find("Root/Panel/Button"));
    ASSERT_TRUE(every->counter);
    EXPECT_EQ(every->counter->value, 5);
    EXPECT_EQ(every->counter->pad, 7);
    EXPECT_EQ(every->material->mainTexture, assets.find<Texture>("coin"));
    ASSERT_EQ(every->steps.size(), 2u);
    EXPECT_EQ(every->steps[0].target.get(), world.find("Root/Panel"));
    EXPECT_EQ(roots[0]->transform().localRotation, glm::quat(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(roots[0]->tag(), "Player");
    EXPECT_FALSE(world.find("Root/Panel")->activeSelf());
    EXPECT_FALSE(world.find("Root/Panel/Button")->getComponent<Counter>()->enabled());
    EXPECT_FALSE(roots[1]->activeSelf());
    EXPECT_EQ(every->moods, (std::vector<Mood>{Mood::Hungry, Mood::Calm}));
    ASSERT_EQ(every->counters.size(), 2u);
    EXPECT_EQ(every->counters[0].get(), world.find("Root/Panel/Button")->getComponent<Counter>());
    EXPECT_FALSE(every->counters[1]);
    EXPECT_EQ(every->sprites.at(0), assets.find<Sprite>("coinIcon"));
    EXPECT_EQ(every->reactions.at(1).calls.size(), 1u);

    // The wiring calls what it names.
    every->onDone.invoke();
    EXPECT_EQ(world.find("Root/Panel/Button")->getComponent<Counter>()->value, 5);
    Counter* twin = every->counter.get();
    SceneObject* twinObject = &twin->object();
    Counter* firstOnTwin = twinObject->getComponent<Counter>();
    EXPECT_EQ(firstOnTwin->value, 0);
    EXPECT_EQ(firstOnTwin->said, "hi");
    EXPECT_TRUE(firstOnTwin->flag);
    EXPECT_EQ(firstOnTwin->scaleBy, 0.5f);
    EXPECT_EQ(firstOnTwin->picked.get(), world.find("Root/Panel"));

    // Saving gives back the authored document, and that loads and saves to the same again.
    World fresh;
    json authored = json::parse(kEveryKind);
    std::vector<SceneObject*> freshRoots;
    ASSERT_TRUE(load(fresh, authored.dump(), &freshRoots)) << problemText();
    json saved = saveScene(freshRoots);
    EXPECT_EQ(saved, authored) << saved.dump(1);
    World again;
    std::vector<SceneObject*> againRoots;
    ASSERT_TRUE(load(again, saved.dump(), &againRoots)) << problemText();
    EXPECT_EQ(saveScene(againRoots), saved);
}

using test::worldShape;

// A scene built from its template, again and again, is what a first load of the text builds:
// the same objects and flags, the same fields, references into its own world (not into the one
// built before), and events that call into it.
TEST_F(SceneFileTest, ATemplateBuildsWhatAFirstLoadBuilds) {
    World first;
    std::vector<SceneObject*> firstRoots;
    ASSERT_TRUE(load(first, kEveryKind, &firstRoots)) << problemText();
    std::unique_ptr<SceneTemplate> scene = SceneTemplate::fromText(kEveryKind, "test.json", assets, problems);
    ASSERT_TRUE(scene) << problemText();
    const int firstValue = first.find("Root/Panel/Button")->getComponent<Counter>()->value;
    ASSERT_NE(firstValue, 5);
    for (int round = 0; round < 2; ++round) {
        World world;
        std::vector<SceneObject*> roots;
        ASSERT_TRUE(scene->build(world, problems, &roots)) << problemText();
        EXPECT_EQ(worldShape(world), worldShape(first)) << "round " << round;
        EXPECT_EQ(saveScene(roots), saveScene(firstRoots)) << "round " << round;
        auto* every = roots.at(0)->getComponent<EveryField>();
        ASSERT_NE(every, nullptr);
        EXPECT_EQ(every->target.get(), world.find("Root/Panel/Button"));
        EXPECT_EQ(every->counters.at(0).get(), world.find("Root/Panel/Button")->getComponent<Counter>());
        every->onDone.invoke();
        EXPECT_EQ(world.find("Root/Panel/Button")->getComponent<Counter>()->value, 5);
        EXPECT_EQ(first.find("Root/Panel/Button")->getComponent<Counter>()->value, firstValue);
    }
    EXPECT_TRUE(problems.empty()) << problemText();
}

// A cooked scene builds what a first load of its text builds: the same objects, flags, fields,
// references into its own world and events that call into it, every time.
TEST_F(SceneFileTest, ACookedSceneBuildsWhatAFirstLoadBuilds) {
    World first;
    std::vector<SceneObject*> firstRoots;
    ASSERT_TRUE(load(first, kEveryKind, &firstRoots)) << problemText();
    std::string cooked, uncookable;
    ASSERT_TRUE(cookSceneText(kEveryKind, "test.json", assets, 42, problems, cooked, uncookable))
        << problemText() << uncookable;
    EXPECT_EQ(cookedMismatch(cooked, 42), "");
    for (int round = 0; round < 2; ++round) {
        World world;
        std::vector<SceneObject*> roots;
        std::string why;
        ASSERT_TRUE(buildCookedScene(world, cooked, assets, why, &roots)) << why;
        EXPECT_EQ(worldShape(world), worldShape(first)) << "round " << round;
        EXPECT_EQ(saveScene(roots), saveScene(firstRoots)) << "round " << round;
        auto* every = roots.at(0)->getComponent<EveryField>();
        ASSERT_NE(every, nullptr);
        EXPECT_EQ(every->counter.get(), world.find("Root")->children().at(2)->getComponents<Counter>().at(1));
        EXPECT_EQ(every->material, assets.find<Material>("skin"));
        every->onDone.invoke();
        EXPECT_EQ(world.find("Root/Panel/Button")->getComponent<Counter>()->value, 5);
        EXPECT_EQ(every->counter->object().getComponent<Counter>()->picked.get(), world.find("Root/Panel"));
    }
    EXPECT_TRUE(problems.empty()) << problemText();
}

// A cooked file is used only whole and current: every other one is named for what it is, and a
// payload forged past its hashes still builds nothing.
TEST_F(SceneFileTest, ADamagedOrStaleCookedSceneIsRefusedAndBuildsNothing) {
    std::string cooked, uncookable;
    ASSERT_TRUE(cookSceneText(kEveryKind, "test.json", assets, 7, problems, cooked, uncookable)) << problemText();
    auto patched = [&](std::size_t at, char byte) {
        std::string copy = cooked;
        copy[at] = byte;
        return copy;
    };
    const struct {
        std::string name, bytes;
        std::uint64_t hash;
        std::string why;
    } cases[] = {
        {"empty", "", 7, "not a cooked scene"},
        {"a JSON file", kEveryKind, 7, "not a cooked scene"},
        {"cut in its header", cooked.substr(0, 20), 7, "truncated (20 bytes"},
        {"cut in its payload", cooked.substr(0, cooked.size() / 2), 7, "truncated or damaged"},
        {"one byte changed", patched(cooked.size() - 9, static_cast<char>(cooked[cooked.size() - 9] ^ 1)), 7,
         "truncated or damaged"},
        {"another format", patched(8, 2), 7, "cooked format 2 (this program reads 1)"},
        {"stale", cooked, 8, "stale (the scene file changed"},
    };
    for (const auto& c : cases) EXPECT_NE(cookedMismatch(c.bytes, c.hash).find(c.why), std::string::npos) << c.name;

    // Forged: damaged payloads under freshly computed hashes. The reader stops at the damage and
    // takes out everything it made.
    const std::string payload = cooked.substr(kCookedHeaderBytes);
    for (std::size_t cut : {std::size_t{3}, payload.size() / 3, payload.size() / 2, payload.size() - 1}) {
        std::string forged = cooked.substr(0, kCookedHeaderBytes) + payload.substr(0, cut);
        forged = sealCooked(forged.substr(kCookedHeaderBytes), 7, 0);
        World world;
        std::string why;
        EXPECT_FALSE(buildCookedScene(world, forged, assets, why)) << cut;
        EXPECT_EQ(world.objectCount(), 0u) << cut;
        EXPECT_FALSE(why.empty());
    }
    // An asset the library no longer has.
    AssetLibrary none;
    World world;
    std::string why;
    EXPECT_FALSE(buildCookedScene(world, cooked, none, why));
    EXPECT_EQ(world.objectCount(), 0u);
    EXPECT_NE(why.find("the asset library lacks"), std::string::npos) << why;
}

// The cook is the loader's check: a scene that would not load is reported in the same words and
// gives no cooked bytes.
TEST_F(SceneFileTest, CookingABrokenSceneReportsWhatLoadingReports) {
    const std::string broken =
        R"({"objects": [{"name": "A", "components": [{"type": "Counter", "fields": {"value": "five", "nope": 1}}]},
                         {"name": "B", "components": [{"type": "Nothing"}]}]})";
    World world;
    EXPECT_FALSE(load(world, broken));
    const std::string loading = problemText();
    ASSERT_FALSE(loading.empty());
    problems.clear();
    std::string cooked, uncookable;
    EXPECT_FALSE(cookSceneText(broken, "test.json", assets, 1, problems, cooked, uncookable));
    EXPECT_EQ(problemText(), loading);
    EXPECT_TRUE(cooked.empty());
}

TEST(CookedSceneHash, IsXxh64WithSeedZero) {
    EXPECT_EQ(hash64(""), 0xEF46DB3751D8E999ull);
    EXPECT_EQ(hash64("abc"), 0x44BC2CF5AD770999ull);
    EXPECT_EQ(hash64("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!?"), 0xC02A83E75F3ED6EDull);
}

TEST_F(SceneFileTest, ATemplateIsOnlyMadeFromASceneThatLoads) {
    std::unique_ptr<SceneTemplate> scene = SceneTemplate::fromText(
        R"({"objects": [{"name": "A", "components": [{"type": "Counter", "fields": {"value": "five"}}]}]})",
        "test.json", assets, problems);
    EXPECT_EQ(scene, nullptr);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].field, "Counter.value");
}

// The hand-written forms load to the same values as the saved ones.
TEST_F(SceneFileTest, ColoursByHexAndRotationsByEulerAngles) {
    World world;
    ASSERT_TRUE(load(world, R"({"format": 1, "objects": [{"name": "R", "rotation": {"euler": [0, 90, 0]},
        "components": [{"type": "EveryField", "fields": {"tint": "#FF800040", "tints": ["#0000FF"],
                                                         "turns": [{"euler": [90, 0, 0]}]}}]}]})"))
        << problemText();
    SceneObject* r = world.find("R");
    const glm::vec3 forward = r->transform().localRotation * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1.0f, 1e-6f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-6f);
    auto* every = r->getComponent<EveryField>();
    EXPECT_NEAR(every->tint.r, 1.0f, 1e-6f);
    EXPECT_NEAR(every->tint.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(every->tint.a, 64.0f / 255.0f, 1e-6f);
    EXPECT_EQ(every->tints.at(0).b, 1.0f);
    EXPECT_EQ(every->tints.at(0).a, 1.0f);
    const glm::vec3 up = every->turns.at(0) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(up.y, -1.0f, 1e-6f);
}

TEST_F(SceneFileTest, FieldsAreSetBeforeAnyLifecycleAndActiveFlagsApplyLast) {
    struct Probe : Component {
        int value = 0;
        int seenOnCreate = -1;
        bool partnerFieldSet = false;
        Weak<Probe> partner;
        void onCreate() override {
            seenOnCreate = value;
            partnerFieldSet = partner && partner->value != 0;
        }
        static void describe(TypeBuilder<Probe>& t) {
            t.field("value", &Probe::value);
            t.field("partner", &Probe::partner);
        }
    };
    registerType<Probe>("Probe");
    World world;
    ASSERT_TRUE(load(world, R"({"objects": [
      {"name": "A", "components": [{"type": "Probe", "fields": {"value": 4, "partner": "B"}}]},
      {"name": "B", "components": [{"type": "Probe", "fields": {"value": 9}}]},
      {"name": "C", "active": false, "components": [{"type": "Probe", "fields": {"value": 1}}]}]})"))
        << problemText();
    auto* a = world.find("A")->getComponent<Probe>();
    EXPECT_EQ(a->seenOnCreate, 4);
    EXPECT_TRUE(a->partnerFieldSet);
    EXPECT_EQ(world.find("B")->getComponent<Probe>()->seenOnCreate, 9);
    EXPECT_EQ(world.find("C")->getComponent<Probe>()->seenOnCreate, -1);  // inactive: not created yet
}

TEST_F(SceneFileTest, BrokenSceneReportsEveryProblemAndBuildsNothing) {
    World world;
    world.createObject("AlreadyHere");
    const std::size_t objectsBefore = world.objectCount();
    const std::size_t handlesBefore = HandleTable::liveCount();
    const int createdBefore = countersCreated;

    const std::string file = std::string(BABYGAME_SOURCE_DIR) + "/tests/core/content/fixtures/broken_scene.json";
    ASSERT_FALSE(loadSceneFile(world, file, assets, problems)) << "the broken scene loaded";

    struct Expected {
        std::string object, field, message;
    };
    const std::vector<Expected> expected = {
        {"", "extra", "unknown member"},
        {"Root", "colour", "unknown member"},
        {"Root", "position", "expected vec3"},
        {"Root", "EveryField.target", "no object \"Root/Nope\""},
        {"Root", "EveryField.count", "expected int, got a string"},
        {"Root", "EveryField.speed", "1e+39 is too large for a float"},
        {"Root", "EveryField.v3", "vec3: -1e+39 is too large for a float"},
        {"Root", "EveryField.mood", "unknown value \"Grumpy\" (expected one of: Calm, Sleepy, Hungry)"},
        {"Root", "EveryField.onDone[0]", "Counter has no operation \"explode\""},
        {"Root", "EveryField.onDone[1]", "Counter.add does not take string"},
        {"Root", "EveryField.onDone[2]", "target \"Root/Plain\" has no Counter"},
        {"Root", "EveryField.onDone[3]", "no object \"Root/Gone\""},
        {"Root", "EveryField.onDone[3]", "Counter has no operation \"explode\""},
        {"Root", "EveryField.clip", "no clip named \"boom\" in the asset library"},
        {"Root", "EveryField.sprite", "no sprite named \"coin\" in the asset library (there is a texture of that name)"},
        {"Root", "EveryField.counter", "\"Root/Plain\" has no Counter"},
        {"Root", "EveryField.steps[1].target", "\"Root/Twin\" names more than one object"},
        {"Root", "EveryField.speedy", "EveryField has no field \"speedy\""},
        {"Root/Plain", "components[0]", "unknown component type \"Nope\""},
        {"Root/Plain", "components[1]", "unknown member \"field\""},
        {"Root/children[2]", "name", "missing: every object needs a name"},
        {"Root/Twin", "id", "id \"dup\" is used by another object"},
    };
    std::string all = problemText();
    for (const Expected& e : expected) {
        bool found = false;
        for (const ContentProblem& p : problems) {
            found = found || (p.object == e.object && p.field == e.field &&
                              p.message.find(e.message) != std::string::npos);
        }
        EXPECT_TRUE(found) << "missing: " << e.object << ": " << e.field << ": " << e.message << "\ngot:\n" << all;
    }
    EXPECT_EQ(problems.size(), expected.size()) << all;
    for (const ContentProblem& p : problems) EXPECT_EQ(p.file, file);

    EXPECT_EQ(world.objectCount(), objectsBefore);
    EXPECT_EQ(world.roots().size(), 1u);
    EXPECT_EQ(HandleTable::liveCount(), handlesBefore);
    EXPECT_EQ(countersCreated, createdBefore);
}

// What a lenient parser would accept without a word: each is one reported problem, nothing built.
TEST_F(SceneFileTest, NulTrailingTextAndDuplicateKeysAreReportedProblems) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"NUL then an invalid second document", "{\"objects\": [{\"name\": \"A\"}]}\0{\"objects\": 5"s, "a NUL byte"},
        {"second document", R"({"objects": []} {"objects": []})", "expected end of input"},
        {"duplicate field", R"({"objects": [{"name": "A", "components": [{"type": "Counter", "fields": {"value": "bad", "value": 1}}]}]})",
         "duplicate key \"value\" in the object at /objects/0/components/0/fields"},
        {"duplicate object member", R"({"objects": [{"name": "A", "name": "B"}]})", "duplicate key \"name\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        EXPECT_FALSE(load(world, c.text));
        ASSERT_EQ(problems.size(), 1u) << problemText();
        EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].text();
        EXPECT_EQ(world.objectCount(), 0u);
    }
}

TEST_F(SceneFileTest, AssetLibraryWithADuplicateKeyIsRejected) {
    AssetLibrary library;
    std::vector<ContentProblem> found;
    EXPECT_FALSE(library.loadText(R"({"clips": {"click": {"length": -1}, "click": {"length": 1}}})", "assets.json", found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].message.find("duplicate key \"click\" in the object at /clips"), std::string::npos) << found[0].text();
}

// Input bytes quoted in a problem never reach the terminal raw.
TEST_F(SceneFileTest, ProblemTextEscapesControlBytesAndInvalidUtf8) {
    World world;
    // A key that JSON escapes but the problem quotes decoded.
    EXPECT_FALSE(load(world, "{\"objects\": [{\"name\": \"A\", \"tag\\u001b[2J\": 1}]}"));
    ASSERT_FALSE(problems.empty());
    std::string all = problemText();
    EXPECT_EQ(all.find('\x1b'), std::string::npos) << all;
    EXPECT_NE(all.find("tag\\x1b[2J"), std::string::npos) << all;
    // A byte that is not UTF-8, quoted by the parser.
    EXPECT_FALSE(load(world, "{\"objects\": [{\"name\": \"A\", \"\xff\": 2}]}"));
    all = problemText();
    EXPECT_EQ(all.find('\xff'), std::string::npos) << all;
    EXPECT_NE(all.find("\\xff"), std::string::npos) << all;
    // And a parser message quoting the bad bytes, through the log.
    log->clear();
    EXPECT_FALSE(load(world, "{\"objects\": \x1b[2J}"));
    for (const ContentProblem& p : problems) Log::error(p.text());
    ASSERT_FALSE(log->entries().empty());
    EXPECT_EQ(formatLogLine(log->entries().back()).find('\x1b'), std::string::npos);
}

// The largest float, written as its shortest text, loads; one step further does not.
TEST_F(SceneFileTest, LargestFloatInItsShortestTextLoads) {
    World world;
    ASSERT_TRUE(load(world, R"({"objects": [{"name": "A", "position": [3.4028235e+38, -3.4028235e+38, 0],
        "components": [{"type": "EveryField", "fields": {"speed": 3.4028235e+38}}]}]})")) << problemText();
    SceneObject* a = world.find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getComponent<EveryField>()->speed, std::numeric_limits<float>::max());
    EXPECT_EQ(a->transform().localPosition.x, std::numeric_limits<float>::max());
    EXPECT_EQ(a->transform().localPosition.y, std::numeric_limits<float>::lowest());
    World other;
    EXPECT_FALSE(load(other, R"({"objects": [{"name": "A", "components": [{"type": "EveryField", "fields": {"speed": 3.4028236e+38}}]}]})"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].message.find("too large for a float"), std::string::npos) << problemText();
}

// A misspelt type or field names what was probably meant; a name far from every registered one
// names nothing rather than a misleading guess. (Other tests of this program register types too,
// so a type's list is checked for the one it must hold; a field's list is the type's own.)
TEST_F(SceneFileTest, UnknownTypesAndFieldsNameTheClosestRegisteredOnes) {
    struct Case {
        const char* component;
        const char* field;
        std::string message;  // the whole message, or its start when `closest` is given
        const char* closest;
    };
    const Case cases[] = {
        {"Countr", "value", "unknown component type \"Countr\" (closest: ", "Counter"},
        {"everyfield", "speed", "unknown component type \"everyfield\" (closest: ", "EveryField"},
        {"EveryField", "sped", "EveryField has no field \"sped\" (closest: speed, speeds)", nullptr},
        {"EveryField", "lable", "EveryField has no field \"lable\" (closest: label)", nullptr},
        {"Counter", "Xylophone", "Counter has no field \"Xylophone\"", nullptr},
        {"Qwxzvbnmplk", "value", "unknown component type \"Qwxzvbnmplk\"", nullptr},
    };
    for (const Case& c : cases) {
        World world;
        std::string text = std::string(R"({"objects": [{"name": "A", "components": [{"type": ")") + c.component +
                           R"(", "fields": {")" + c.field + R"(": 1}}]}]})";
        EXPECT_FALSE(load(world, text)) << c.component << "." << c.field;
        ASSERT_EQ(problems.size(), 1u) << problemText();
        const std::string& message = problems[0].message;
        if (c.closest) {
            EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
            EXPECT_NE(message.find(c.closest, c.message.size()), std::string::npos) << message;
        } else {
            EXPECT_EQ(message, c.message);
        }
    }
}

TEST_F(SceneFileTest, ProblemTextNamesFileObjectAndField) {
    EXPECT_EQ((ContentProblem{"a.json", "Root/B", "Button.onClick[0]", "bad"}.text()), "a.json: Root/B: Button.onClick[0]: bad");
    EXPECT_EQ((ContentProblem{"a.json", "", "", "bad"}.text()), "a.json: bad");
}

TEST_F(SceneFileTest, OversizedAndDeeplyNestedFilesAreRejectedBeforeAnythingIsBuilt) {
    std::string deep = R"({"objects": [)";
    for (int i = 0; i < 5000; ++i) deep += R"({"name": "n", "children": [)";
    for (int i = 0; i < 5000; ++i) deep += "]}";
    deep += "]}";
    std::string big = R"({"objects": [{"name": ")" + std::string(kMaxSceneBytes, 'x') + R"("}]})";

    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"deep", deep, "nested deeper than 128 levels"},
        {"big", big, "larger than 4194304 bytes"},
        {"not json", "{\"objects\": [", "parse error"},
    };
    for (const Case& c : cases) {
        World world;
        EXPECT_FALSE(load(world, c.text)) << c.what;
        ASSERT_EQ(problems.size(), 1u) << c.what;
        EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << c.what << ": " << problems[0].text();
        EXPECT_EQ(world.objectCount(), 0u) << c.what;
    }

    // From a file, the size cap applies while reading.
    const test::TempFolder folder("babygame-scenefile-test");
    const std::string path = folder.write("big.json", big);
    World world;
    problems.clear();
    EXPECT_FALSE(loadSceneFile(world, path, assets, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].message.find("larger than 4194304 bytes"), std::string::npos);
}

TEST_F(SceneFileTest, AssetLibraryRejectsABrokenFileWhole) {
    AssetLibrary library;
    std::vector<ContentProblem> found;
    EXPECT_FALSE(library.loadText(R"({
      "textures": {"ok": {}, "bad": {"width": 0}},
      "sprites": {"s": {"texture": "missing"}},
      "materials": {"m": {"color": "#GG0000"}},
      "animationSets": {"a": {"states": [{"name": "x"}, {"name": "x"}], "defaultState": "y"}},
      "sounds": {}
    })", "assets.json", found));
    std::vector<std::string> fields;
    for (const auto& p : found) fields.push_back(p.field);
    EXPECT_EQ(fields, (std::vector<std::string>{"sounds", "textures.bad.width", "sprites.s.texture",
                                                "materials.m.color", "animationSets.a.states[1].name",
                                                "animationSets.a.defaultState"}));
    EXPECT_EQ(library.size(), 0u);
}

TEST_F(SceneFileTest, AnimationSetMotionIsReadAndCheckedField) {
    AssetLibrary library;
    std::vector<ContentProblem> found;
    ASSERT_TRUE(library.loadText(R"({"animationSets": {
      "crawl": {"states": [{"name": "idle"}, {"name": "crawl"}], "moveSpeed": 0.7, "posture": 0.55, "moveState": "crawl"},
      "plain": {"states": [{"name": "idle"}]}}})", "assets.json", found));
    auto crawl = library.find<AnimationSet>("crawl");
    ASSERT_TRUE(crawl);
    EXPECT_FLOAT_EQ(crawl->moveSpeed, 0.7f);
    EXPECT_FLOAT_EQ(crawl->posture, 0.55f);
    EXPECT_EQ(crawl->moveState, "crawl");
    auto plain = library.find<AnimationSet>("plain");
    EXPECT_FLOAT_EQ(plain->moveSpeed, 0.0f);  // a set without motion keeps its character still
    EXPECT_FLOAT_EQ(plain->posture, 1.0f);

    struct Case {
        const char* members;
        const char* field;
    };
    for (const Case& c : {Case{R"("moveSpeed": -1)", "animationSets.a.moveSpeed"},
                          Case{R"("posture": 0)", "animationSets.a.posture"},
                          Case{R"("posture": 1.5)", "animationSets.a.posture"},
                          Case{R"("moveState": "run")", "animationSets.a.moveState"}}) {
        SCOPED_TRACE(c.members);
        AssetLibrary broken;
        found.clear();
        EXPECT_FALSE(broken.loadText(std::string(R"({"animationSets": {"a": {"states": [{"name": "idle"}], )") +
                                         c.members + "}}}",
                                     "assets.json", found));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].field, c.field);
    }
}

}  // namespace
}  // namespace bg
