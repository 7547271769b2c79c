// Ad SDK events: the 21 events queued by the simulated network and handed to the bootstrap's
// handlers at the frame's delivery point, against calling the same handlers directly with the same
// records. The log is off, as in a release run. Both report heap allocations per event: the
// handlers' own (the design events' names are built as strings by the analytics path) appear on
// both sides; the queue and the delivery add none.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "AllocCounter.h"
#include "ads/AdSdk.h"
#include "ads/AdsManager_ZL.h"
#include "ads/InitializeAdNetwork.h"
#include "ads/SimulatedAdNetwork.h"
#include "core/World.h"
#include "core/base/Log.h"

namespace bg {
namespace {

std::vector<AdEventRecord> allEvents() {
    std::vector<AdEventRecord> records(kAdEventCount);
    for (std::size_t i = 0; i < kAdEventCount; ++i) {
        AdEventRecord& r = records[i];
        r.event = static_cast<AdEvent>(i);
        r.available = true;
        r.placement = {"Extra time reward", 1, "DefaultRewardedVideo"};
        r.error = {509, "No fill for this placement"};
    }
    return records;
}

// A world with the ads object on a simulated network, its handlers registered.
struct AdsWorld {
    AdsWorld() {
        previousLog = Log::enabled();
        Log::setEnabled(false);
        AdSdk::install(&network);
        network.init("bench");
        SceneObject* o = world.createObject("Ads");
        o->addComponent<AdsManager_ZL>();
        o->addComponent<InitializeAdNetwork>();
        world.frame(1.0 / 60);
        // The pump hands the network the frame's time; none passes here, so the network raises
        // nothing of its own (a load completing) between the benchmark's events.
        world.time().realDeltaTime = 0;
    }
    ~AdsWorld() {
        world.clear();
        AdSdk::install(nullptr);
        Log::setEnabled(previousLog);
    }
    SimulatedAdNetwork network{1};
    World world;
    AdEventPump pump{world};
    bool previousLog = true;
};

void report(benchmark::State& state, std::uint64_t before) {
    const double events = static_cast<double>(state.iterations()) * kAdEventCount;
    state.counters["allocs_per_event"] = static_cast<double>(bench::allocations() - before) / events;
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kAdEventCount));
}

void BM_AdEventDispatch_Engine(benchmark::State& state) {
    AdsWorld ads;
    const std::vector<AdEventRecord> records = allEvents();
    auto raiseAll = [&] {
        for (const AdEventRecord& r : records) ads.network.raise(r);
    };
    for (int i = 0; i < 2; ++i) {  // warm both queue buffers' slots and strings
        raiseAll();
        ads.pump.beforeUpdate();
    }
    const std::uint64_t before = bench::allocations();
    for (auto _ : state) {
        raiseAll();
        ads.pump.beforeUpdate();
    }
    report(state, before);
}
BENCHMARK(BM_AdEventDispatch_Engine);

void BM_AdEventDispatch_DirectCall(benchmark::State& state) {
    AdsWorld ads;
    const std::vector<AdEventRecord> records = allEvents();
    std::array<const AdHandler*, kAdEventCount> handlers{};
    for (std::size_t i = 0; i < kAdEventCount; ++i) handlers[i] = ads.network.handler(static_cast<AdEvent>(i));
    for (const AdEventRecord& r : records) (*handlers[static_cast<std::size_t>(r.event)])(r);
    const std::uint64_t before = bench::allocations();
    for (auto _ : state)
        for (const AdEventRecord& r : records) (*handlers[static_cast<std::size_t>(r.event)])(r);
    report(state, before);
}
BENCHMARK(BM_AdEventDispatch_DirectCall);

}  // namespace
}  // namespace bg
