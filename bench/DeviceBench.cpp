// The device adaptation's per-frame paths: the safe-area fitting and the quality adjuster's frame
// rate measurement, both in a gameplay scene at steady state (no resolution step due). Compared
// with the same world frame without them; neither may allocate.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "core/SceneObject.h"
#include "core/World.h"
#include "core/models/Widgets.h"
#include "device/DeviceTypes.h"
#include "device/QualitySettingsAdjuster.h"
#include "device/SafeAera.h"

namespace bg {
namespace {

constexpr double kFrame = 1.0 / 60.0;

void run(benchmark::State& state, bool withDevice) {
    registerDeviceTypes();
    World world;
    SceneObject* panel = world.createObject("Panel");
    panel->addComponent<RectLayout>();
    SceneObject* quality = world.createObject("Quality");
    if (withDevice) {
        panel->addComponent<SafeAera>();
        quality->setActive(false);
        auto* q = quality->addComponent<QualitySettingsAdjuster>();
        q->thisSceneType = QualitySettingsAdjuster::SceneType::Gameplay;
        q->timerForFPS_Low = 4.0f;
        quality->setActive(true);
    }
    for (int i = 0; i < 120; ++i) world.frame(kFrame);  // past the first frame and a measuring interval
    const std::uint64_t before = bench::allocations();
    for (auto _ : state) world.frame(kFrame);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations());
}

}  // namespace

void BM_DeviceFrame(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_DeviceFrame);

void BM_DeviceFrame_WorldOnly(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_DeviceFrame_WorldOnly);

}  // namespace bg
