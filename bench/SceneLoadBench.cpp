// Loading a 2,000-object scene: the engine's whole path (parse, check in a scratch world, build,
// set every field, resolve every reference, run onCreate/onEnable, then tear it down again)
// against the bare JSON parse of the same text, the one step no loader can skip.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "AllocCounter.h"

#include "core/models/Audio.h"
#include "core/Event.h"
#include "core/base/Log.h"
#include "core/content/CookedScene.h"
#include "core/content/SceneFile.h"
#include "core/World.h"

namespace bg {

enum class BenchMode { Idle, Walk, Run };
template <>
struct EnumNames<BenchMode> {
    static constexpr std::array names{"Idle", "Walk", "Run"};
};

namespace {

class BenchMover : public Component {
public:
    float speed = 0;
    glm::vec3 axis{0.0f};
    std::string label;
    Weak<SceneObject> target;
    BenchMode mode = BenchMode::Idle;
    static void describe(TypeBuilder<BenchMover>& t) {
        t.field("speed", &BenchMover::speed);
        t.field("axis", &BenchMover::axis);
        t.field("label", &BenchMover::label);
        t.field("target", &BenchMover::target);
        t.field("mode", &BenchMover::mode);
        t.op("setSpeed", [](BenchMover& m, float s) { m.speed = s; });
    }
};

class BenchLink : public Component {
public:
    Weak<BenchMover> partner;
    std::vector<float> weights;
    Event onHit;
    static void describe(TypeBuilder<BenchLink>& t) {
        t.field("partner", &BenchLink::partner);
        t.field("weights", &BenchLink::weights);
        t.field("onHit", &BenchLink::onHit);
    }
};

// 200 roots with 9 children each: every object has a transform and three components whose
// fields include an object reference, a component reference, an asset and an event call.
std::string generatedScene() {
    std::string s = R"({"format": 1, "objects": [)";
    for (int r = 0; r < 200; ++r) {
        const std::string root = "Group" + std::to_string(r);
        auto object = [&](const std::string& name, const std::string& path, const std::string& sibling) {
            std::string o = R"({"name": ")" + name + R"(", "position": [1.5, 2, -3], "rotation": {"euler": [0, 90, 0]},)";
            o += R"("components": [)";
            o += R"({"type": "BenchMover", "fields": {"speed": 2.5, "axis": [0, 1, 0], "label": ")" + name +
                 R"(", "target": ")" + sibling + R"(", "mode": "Walk"}},)";
            o += R"({"type": "AudioSource", "fields": {"clip": "click", "volume": 0.5, "loop": false}},)";
            o += R"({"type": "BenchLink", "fields": {"partner": {"object": ")" + sibling +
                 R"(", "component": "BenchMover"}, "weights": [0.1, 0.2, 0.3, 0.4], "onHit": [{"target": ")" + path +
                 R"(", "component": "BenchMover", "operation": "setSpeed", "arg": 1.5}]}}])";
            return o;
        };
        s += (r ? "," : "") + object(root, root, root + "/Child0") + R"(, "children": [)";
        for (int c = 0; c < 9; ++c) {
            const std::string name = "Child" + std::to_string(c);
            s += (c ? "," : "") + object(name, root + "/" + name, c ? root + "/Child0" : root) + "}";
        }
        s += "]}";
    }
    s += "]}";
    return s;
}

struct BenchContent {
    BenchContent() : text(generatedScene()) {
        registerType<AudioSource>("AudioSource");
        registerType<BenchMover>("BenchMover");
        registerType<BenchLink>("BenchLink");
        assets.add(std::make_shared<AudioClip>("click", 0.25));
    }
    std::string text;
    AssetLibrary assets;
};

BenchContent& content() {
    static BenchContent c;
    return c;
}

void BM_SceneLoad_Engine(benchmark::State& state) {
    BenchContent& c = content();
    const bool logWasOn = Log::enabled();
    Log::setEnabled(false);
    World world;
    std::vector<ContentProblem> problems;
    for (auto _ : state) {
        problems.clear();
        if (!loadSceneText(world, c.text, "bench.json", c.assets, problems)) {
            state.SkipWithError(problems.empty() ? "load failed" : problems.front().text().c_str());
            break;
        }
        if (world.objectCount() != 2000) {
            state.SkipWithError("wrong object count");
            break;
        }
        world.clear();
    }
    Log::setEnabled(logWasOn);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.text.size()));
}
BENCHMARK(BM_SceneLoad_Engine)->Unit(benchmark::kMillisecond);

// The same scene from its cooked file (in memory, as the text above is): the staleness check
// (hashing the scene text it stands for, the header, the type table) and the build, then the
// teardown.
void BM_SceneLoadCooked_Engine(benchmark::State& state) {
    BenchContent& c = content();
    const bool logWasOn = Log::enabled();
    Log::setEnabled(false);
    std::vector<ContentProblem> problems;
    std::string cooked, uncookable;
    if (!cookSceneText(c.text, "bench.json", c.assets, sceneContentHash(c.text, 0), problems, cooked, uncookable)) {
        state.SkipWithError(problems.empty() ? uncookable.c_str() : problems.front().text().c_str());
        Log::setEnabled(logWasOn);
        return;
    }
    World world;
    std::string why;
    for (auto _ : state) {
        why = cookedMismatch(cooked, sceneContentHash(c.text, 0));
        if (!why.empty() || !buildCookedScene(world, cooked, c.assets, why) || world.objectCount() != 2000) {
            state.SkipWithError(why.empty() ? "wrong object count" : why.c_str());
            break;
        }
        world.clear();
    }
    Log::setEnabled(logWasOn);
    state.counters["cooked_bytes"] = static_cast<double>(cooked.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * cooked.size()));
}
BENCHMARK(BM_SceneLoadCooked_Engine)->Unit(benchmark::kMillisecond);

// The same scene built again from its template (read, parsed and checked once, as a content
// folder keeps it), then torn down: what a "restart" or "next" of a level costs.
void BM_SceneReload_Engine(benchmark::State& state) {
    BenchContent& c = content();
    const bool logWasOn = Log::enabled();
    Log::setEnabled(false);
    World world;
    std::vector<ContentProblem> problems;
    std::unique_ptr<SceneTemplate> scene = SceneTemplate::fromText(c.text, "bench.json", c.assets, problems);
    if (!scene) {
        state.SkipWithError(problems.empty() ? "template failed" : problems.front().text().c_str());
        Log::setEnabled(logWasOn);
        return;
    }
    scene->build(world, problems);  // warms the pools and the loader's scratch strings
    world.clear();
    const std::uint64_t before = bench::allocations();
    for (auto _ : state) {
        if (!scene->build(world, problems) || world.objectCount() != 2000) {
            state.SkipWithError("reload failed");
            break;
        }
        world.clear();
    }
    Log::setEnabled(logWasOn);
    state.counters["allocs_per_load"] =
        static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.text.size()));
}
BENCHMARK(BM_SceneReload_Engine)->Unit(benchmark::kMillisecond);

// The allocation floor of a reload: the same 2,000 objects, components and field values made by
// hand, as little as any build can allocate. BM_SceneReload_Engine's allocs_per_load less this one's
// is what loading from a template adds.
void BM_SceneBuild_ByHand(benchmark::State& state) {
    BenchContent& c = content();
    const std::shared_ptr<AudioClip> click = c.assets.find<AudioClip>("click");
    World world;
    auto object = [&](SceneObject* parent, const std::string& name) {
        SceneObject* o = world.createObject(name, parent);
        o->transform().localPosition = {1.5f, 2.0f, -3.0f};
        o->transform().localRotation = glm::quat(glm::radians(glm::vec3(0, 90, 0)));
        return o;
    };
    auto fill = [&](SceneObject* o, SceneObject* sibling) {
        auto* mover = o->addComponent<BenchMover>();
        mover->speed = 2.5f;
        mover->axis = {0, 1, 0};
        mover->label = o->name();
        mover->target = sibling;
        mover->mode = BenchMode::Walk;
        auto* audio = o->addComponent<AudioSource>();
        audio->clip = click;
        audio->volume = 0.5f;
        auto* link = o->addComponent<BenchLink>();
        link->weights = {0.1f, 0.2f, 0.3f, 0.4f};
        link->onHit.calls.push_back({o, "BenchMover", "setSpeed", 1.5f});
    };
    auto build = [&] {
        for (int r = 0; r < 200; ++r) {
            SceneObject* root = object(nullptr, "Group" + std::to_string(r));
            root->setActive(false);
            SceneObject* first = nullptr;
            std::array<SceneObject*, 9> children{};
            for (int i = 0; i < 9; ++i) {
                children[static_cast<std::size_t>(i)] = object(root, "Child" + std::to_string(i));
                if (!first) first = children[0];
            }
            fill(root, first);
            for (int i = 0; i < 9; ++i) fill(children[static_cast<std::size_t>(i)], i ? first : root);
            // Partners as the scene names them, once every mover exists.
            root->getComponent<BenchLink>()->partner = first->getComponent<BenchMover>();
            for (int i = 0; i < 9; ++i)
                children[static_cast<std::size_t>(i)]->getComponent<BenchLink>()->partner =
                    (i ? first : root)->getComponent<BenchMover>();
            root->setActive(true);
        }
    };
    build();  // warms the pools, as the reload benchmark does
    world.clear();
    const std::uint64_t before = bench::allocations();
    for (auto _ : state) {
        build();
        if (world.objectCount() != 2000) {
            state.SkipWithError("build failed");
            break;
        }
        world.clear();
    }
    state.counters["allocs_per_load"] =
        static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SceneBuild_ByHand)->Unit(benchmark::kMillisecond);

void BM_SceneLoad_JsonParseOnly(benchmark::State& state) {
    BenchContent& c = content();
    for (auto _ : state) {
        json doc = json::parse(c.text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.text.size()));
}
BENCHMARK(BM_SceneLoad_JsonParseOnly)->Unit(benchmark::kMillisecond);

// The two wide shapes that once took time quadratic in their width, each a file of its own (together
// they pass the scene size cap): 200,000 siblings under one parent, 100,000 components of one type
// on one object.
std::string wideSiblings(int n) {
    std::string s = R"({"format":1,"objects":[{"name":"Wide","children":[)";
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::string(R"({"name":"C)") + std::to_string(i) + R"("})";
    return s + "]}]}";
}

std::string wideComponents(int n) {
    std::string s = R"({"format":1,"objects":[{"name":"Many","components":[)";
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::string(R"({"type":"BenchMover"})");
    return s + "]}]}";
}

const std::array<std::string, 2>& wideTexts() {
    static const std::array<std::string, 2> texts{wideSiblings(200000), wideComponents(100000)};
    return texts;
}

void BM_SceneLoadWide_Engine(benchmark::State& state) {
    BenchContent& c = content();
    const auto& texts = wideTexts();
    const bool logWasOn = Log::enabled();
    Log::setEnabled(false);
    World world;
    std::vector<ContentProblem> problems;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            problems.clear();
            if (!loadSceneText(world, text, "wide.json", c.assets, problems)) {
                state.SkipWithError(problems.empty() ? "load failed" : problems.front().text().c_str());
                break;
            }
            world.clear();
        }
    }
    Log::setEnabled(logWasOn);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (texts[0].size() + texts[1].size())));
}
BENCHMARK(BM_SceneLoadWide_Engine)->Unit(benchmark::kMillisecond);

void BM_SceneLoadWide_JsonParseOnly(benchmark::State& state) {
    const auto& texts = wideTexts();
    for (auto _ : state) {
        for (const std::string& text : texts) {
            json doc = json::parse(text);
            benchmark::DoNotOptimize(doc);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (texts[0].size() + texts[1].size())));
}
BENCHMARK(BM_SceneLoadWide_JsonParseOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bg
