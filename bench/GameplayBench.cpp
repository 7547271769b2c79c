// One frame of the timed fixture level in steady state: the countdown running, the player standing
// in a trigger zone (a stay event every physics step), the time bar's shine sweeping and the outcome
// camera turning. Reports heap allocations per frame; BM_GameplayFrame_EngineOnly runs the same
// scene with the game's components disabled, for the engine's share.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "analytics/ScriptedAnalyticsSdk.h"
#include "ads/AdsTypes.h"
#include "analytics/AnalyticsTypes.h"
#include "audio/AudioTypes.h"
#include "core/models/Animation.h"
#include "core/models/CoreTypes.h"
#include "device/DeviceTypes.h"
#include "menus/MenusTypes.h"
#include "progress/ProgressTypes.h"
#include "rewards/RewardsTypes.h"
#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/World.h"
#include "core/base/Log.h"
#include "core/content/SceneFile.h"
#include "core/models/Tween.h"
#include "gameplay/GameplayTypes.h"
#include "gameplay/TimerScript.h"
#include "gameplay/TriggerAction.h"
#include "progress/PrefKeys.h"

namespace bg {
namespace {

constexpr double kFrame = 1.0 / 60.0;

void registerAll();

struct GameplayLevel {
    MemoryPreferenceStore prefs;
    ScriptedAnalyticsSdk analytics;
    World world;
    TweenSystem tweens{world};
    bool ok = false;

    GameplayLevel() {
        registerAll();
        Prefs::install(&prefs);
        AnalyticsSdk::install(&analytics);
        Log::setEnabled(false);
        std::vector<ContentProblem> problems;
        auto content = Content::open(std::string(BABYGAME_SOURCE_DIR) + "/tests/gameplay/fixtures/content", problems);
        if (!content) return;
        installAnimationSource(*content);
        world.setBuildList(content->buildList());
        if (!world.openScene(0)) return;
        Prefs::setInt(keys::SelectedLevel, 2);
        world.loadScene(2);
        world.frame(kFrame);
        for (int i = 0; i < 90; ++i) world.frame(kFrame);  // past the loading panel
        SceneObject* objective = world.find("Canvas/Objective/OK");
        if (!objective) return;
        objective->getComponent<Button>()->click();
        // The zone keeps raising its stay event; its completion call is taken out so the level runs on.
        world.find("Levels/Level2/Task0/Zone")->getComponent<TriggerAction>()->onPlayerEnter.calls.clear();
        world.find("Countdown")->getComponent<TimerScript>()->time = 1e7f;
        world.find("RotateCam")->setActive(true);
        for (int i = 0; i < 5; ++i) world.frame(kFrame);
        world.find("Player")->transform().setPosition({5, 0, 0});
        for (int i = 0; i < 600; ++i) world.frame(kFrame);  // pools and lists warmed up, a few shine cycles
        ok = true;
    }
    ~GameplayLevel() {
        world.clear();
        AnalyticsSdk::install(nullptr);
        Prefs::install(nullptr);
        Log::setEnabled(true);
    }
};

void registerAll() {
    registerCoreTypes();
    registerProgressTypes();
    registerAudioGameTypes();
    registerAnalyticsTypes();
    registerAdsTypes();
    registerRewardsTypes();
    registerDeviceTypes();
    registerGameplayTypes();
    registerMenusTypes();
}

void run(benchmark::State& state, bool gameComponents) {
    GameplayLevel level;
    if (!level.ok) {
        state.SkipWithError("the fixture level could not be set up");
        return;
    }
    if (!gameComponents) {
        for (SceneObject* root : level.world.roots()) {
            std::vector<SceneObject*> stack{root};
            while (!stack.empty()) {
                SceneObject* o = stack.back();
                stack.pop_back();
                for (const auto& c : o->components()) {
                    const std::string type(c->typeName());
                    const bool engine = (type == "AudioSource" || type == "TextLabel" || type == "Image" ||
                                         type == "Button" || type == "Slider" || type == "Canvas" ||
                                         type == "BoxCollider" || type == "SphereCollider" || type == "CharacterBody" ||
                                         type == "Animator" || type == "Camera" || type == "MeshSlot" ||
                                         type == "CutscenePlayer" || type == "HudNavigation");
                    if (!engine) c->setEnabled(false);
                }
                for (SceneObject* child : o->children()) stack.push_back(child);
            }
        }
        level.tweens.killAll();
        level.world.find("Countdown")->getComponent<TimerScript>()->stopTimer = true;  // ends the chain
        for (int i = 0; i < 3; ++i) level.world.frame(kFrame);
    }
    const std::uint64_t before = bench::allocations();
    for (auto _ : state) level.world.frame(kFrame);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations());
}

void BM_GameplayFrame(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_GameplayFrame);

void BM_GameplayFrame_EngineOnly(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_GameplayFrame_EngineOnly);

}  // namespace
}  // namespace bg
