// The runtime core's hot paths against the bare loops they stand in for: dispatching updates to
// components, resuming routines, and starting short routines. Each reports heap allocations, which
// must stay at zero once the world has warmed up.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "core/base/Log.h"
#include "core/World.h"

namespace bg {

// Identical trivial work on both sides: bump a counter the optimiser cannot see through.
class BenchTicker : public Component {
public:
    void update() override { benchmark::DoNotOptimize(++ticks); }
    int ticks = 0;
};

class BenchRoutineOwner : public Component {
public:
    Routine everyFrame(int* counter) {
        for (;;) {
            benchmark::DoNotOptimize(++*counter);
            co_await wait::nextFrame();
        }
    }
    Routine oneSecond() { co_await wait::seconds(1.0); }
    Routine sleepLoop(double seconds) {
        for (;;) co_await wait::seconds(seconds);
    }
    Routine tenSeconds() { co_await wait::seconds(10.0); }
};

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kObjects = 1000;
constexpr int kRoutines = 10000;

void reportPerFrame(benchmark::State& state, std::uint64_t allocsBefore) {
    const auto allocs = static_cast<double>(bench::allocations() - allocsBefore);
    state.counters["allocs_per_frame"] = allocs / static_cast<double>(state.iterations());
}

// At 1,000 and 100,000 objects: the time per object should barely grow with the count, which it
// does only if the components of one type lie contiguous in memory.
void BM_UpdateDispatch_Engine(benchmark::State& state) {
    const auto objects = state.range(0);
    World world;
    for (std::int64_t i = 0; i < objects; ++i) world.createObject("Ticker")->addComponent<BenchTicker>();
    world.frame(kFrame);  // first frames run beforeFirstFrame and settle the lists
    world.frame(kFrame);
    const std::uint64_t before = bench::allocations();
    for (auto _ : state) world.frame(kFrame);
    reportPerFrame(state, before);
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_UpdateDispatch_Engine)->Arg(kObjects)->Arg(100000);

void BM_UpdateDispatch_FunctionList(benchmark::State& state) {
    const auto objects = state.range(0);
    std::vector<std::unique_ptr<int>> counters;
    std::vector<std::function<void()>> updates;
    for (std::int64_t i = 0; i < objects; ++i) {
        counters.push_back(std::make_unique<int>(0));
        int* p = counters.back().get();
        updates.emplace_back([p] { benchmark::DoNotOptimize(++*p); });
    }
    const std::uint64_t before = bench::allocations();
    for (auto _ : state)
        for (auto& f : updates) f();
    reportPerFrame(state, before);
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_UpdateDispatch_FunctionList)->Arg(kObjects)->Arg(100000);

void BM_RoutineResume_Engine(benchmark::State& state) {
    World world;
    auto* owner = world.createObject("Routines")->addComponent<BenchRoutineOwner>();
    std::vector<int> counters(kRoutines, 0);
    for (int i = 0; i < kRoutines; ++i) owner->startRoutine(owner->everyFrame(&counters[i]), "everyFrame");
    world.frame(kFrame);
    const std::uint64_t before = bench::allocations();
    for (auto _ : state) world.frame(kFrame);
    reportPerFrame(state, before);
    state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_RoutineResume_Engine);

void BM_RoutineResume_LambdaLoop(benchmark::State& state) {
    std::vector<int> counters(kRoutines, 0);
    std::vector<std::function<void()>> steps;
    for (int i = 0; i < kRoutines; ++i) steps.emplace_back([p = &counters[i]] { benchmark::DoNotOptimize(++*p); });
    const std::uint64_t before = bench::allocations();
    for (auto _ : state)
        for (auto& f : steps) f();
    reportPerFrame(state, before);
    state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_RoutineResume_LambdaLoop);

// That many routines asleep on a 10-second wait while one routine resumes every frame: the frame
// should cost the same at 100,000 sleepers as at 1,000. 80 frames warm the caches after the
// sleepers are started, and the run is held to 500 frames: 9.7 s of game time in all, so no
// sleeper wakes.
void BM_RoutineSleep_Engine(benchmark::State& state) {
    const auto sleepers = state.range(0);
    World world;
    auto* owner = world.createObject("Sleepers")->addComponent<BenchRoutineOwner>();
    for (std::int64_t i = 0; i < sleepers; ++i) owner->startRoutine(owner->tenSeconds(), "tenSeconds");
    int counter = 0;
    owner->startRoutine(owner->everyFrame(&counter), "everyFrame");
    for (int i = 0; i < 80; ++i) world.frame(kFrame);
    const std::uint64_t before = bench::allocations();
    for (auto _ : state) world.frame(kFrame);
    reportPerFrame(state, before);
    if (world.routineCount() != static_cast<std::size_t>(sleepers) + 1 || counter != 581)
        state.SkipWithError("a sleeper woke, or the frame routine did not run every frame");
}
BENCHMARK(BM_RoutineSleep_Engine)->Arg(1000)->Arg(100000)->Iterations(500);

// Spread wakes: every routine sleeps in a loop for its own span between half a second and a
// second and a half, so each frame about one routine in sixty wakes and sleeps again. The cost per routine should not grow with their number: 1,000 against 1,000,000.
void sleepSpread(benchmark::State& state) {
    const auto routines = state.range(0);
    World world;
    auto* owner = world.createObject("Sleepers")->addComponent<BenchRoutineOwner>();
    for (std::int64_t i = 0; i < routines; ++i)
        owner->startRoutine(owner->sleepLoop(0.5 + static_cast<double>((i * 7919) % 1000) / 1000.0), "sleepLoop");
    for (int i = 0; i < 120; ++i) world.frame(kFrame);  // two seconds: every span has come round
    const std::uint64_t before = bench::allocations();
    for (auto _ : state) world.frame(kFrame);
    reportPerFrame(state, before);
    state.SetItemsProcessed(state.iterations() * routines);
    if (world.routineCount() != static_cast<std::size_t>(routines)) state.SkipWithError("a routine ended");
}
// Named as the sleep benchmark, with a second argument (1: spread wakes) to tell them apart.
[[maybe_unused]] const auto* const kSleepSpread = benchmark::RegisterBenchmark("BM_RoutineSleep_Engine", sleepSpread)
                                                      ->Args({1000, 1})
                                                      ->Args({1000000, 1})
                                                      ->Iterations(300);

// One start and one frame per iteration: about 60 one-second routines are in flight at any time
// and one ends every frame, so the frame pool and the routine list are in steady state.
void BM_RoutineStart_Engine(benchmark::State& state) {
    World world;
    auto* owner = world.createObject("Starter")->addComponent<BenchRoutineOwner>();
    for (int i = 0; i < 180; ++i) {
        owner->startRoutine(owner->oneSecond(), "oneSecond");
        world.frame(kFrame);
    }
    const std::uint64_t before = bench::allocations();
    for (auto _ : state) {
        owner->startRoutine(owner->oneSecond(), "oneSecond");
        world.frame(kFrame);
    }
    const auto allocs = static_cast<double>(bench::allocations() - before);
    state.counters["allocs_per_start"] = allocs / static_cast<double>(state.iterations());
    state.counters["in_flight"] = static_cast<double>(world.routineCount());
}
BENCHMARK(BM_RoutineStart_Engine);

// Destroying that many objects, each owning a routine (half wait a frame, half sleep on a timed
// wait), against the same objects without routines: ending an owner's routines must cost the
// same however many other routines exist, so the two grow alike.
void routineTeardown(benchmark::State& state, bool withRoutines) {
    const auto objects = state.range(0);
    int counter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        for (std::int64_t i = 0; i < objects; ++i) {
            auto* owner = world->createObject("Owner")->addComponent<BenchRoutineOwner>();
            if (!withRoutines) continue;
            if (i % 2 == 0) owner->startRoutine(owner->everyFrame(&counter), "everyFrame");
            else owner->startRoutine(owner->tenSeconds(), "tenSeconds");
        }
        world->frame(kFrame);
        state.ResumeTiming();
        world->clear();
        state.PauseTiming();
        if (world->routineCount() != 0 || world->objectCount() != 0) state.SkipWithError("teardown left something");
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * objects);
}

void BM_RoutineTeardown_Engine(benchmark::State& state) { routineTeardown(state, true); }
BENCHMARK(BM_RoutineTeardown_Engine)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_RoutineTeardown_PlainObjects(benchmark::State& state) { routineTeardown(state, false); }
BENCHMARK(BM_RoutineTeardown_PlainObjects)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bg
