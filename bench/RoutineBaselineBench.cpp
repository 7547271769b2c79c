// The floors under BM_RoutineResume_Engine and the spread-wake BM_RoutineSleep_Engine: the same
// routine bodies as bare C++20 coroutines, their frames taken from the same pool, created in the
// same order and resumed by a plain loop, with no scheduler at all. What the engine adds over
// these is the cost of its rules (start order, waits, stopping, fault boundaries).
#include <benchmark/benchmark.h>

#include <cmath>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <vector>

#include "AllocCounter.h"
#include "core/Routine.h"

namespace bg {
namespace {

constexpr int kRoutines = 10000;  // as in BM_RoutineResume_Engine

struct BareTask {
    struct promise_type {
        BareTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
        static void* operator new(std::size_t size) { return routine_pool::allocate(size); }
        static void operator delete(void* p, std::size_t size) noexcept { routine_pool::release(p, size); }
    };
    std::coroutine_handle<promise_type> handle;
};

// A member function like the engine's, so that the frame holds the same pointer and has the
// same size.
struct BareOwner {
    BareTask everyFrame(int* counter) {
        for (;;) {
            benchmark::DoNotOptimize(++*counter);
            co_await std::suspend_always{};
        }
    }
};

void BM_RoutineResume_BareCoroutine(benchmark::State& state) {
    std::vector<int> counters(kRoutines, 0);
    std::vector<std::coroutine_handle<>> handles;
    handles.reserve(kRoutines);
    BareOwner owner;
    for (int i = 0; i < kRoutines; ++i) {
        handles.push_back(owner.everyFrame(&counters[i]).handle);
        handles.back().resume();  // runs to its first wait, as a started routine does
    }
    for (auto h : handles) h.resume();
    const std::uint64_t before = bench::allocations();
    for (auto _ : state)
        for (auto h : handles) h.resume();
    const auto allocs = static_cast<double>(bench::allocations() - before);
    state.counters["allocs_per_frame"] = allocs / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRoutines);
    for (auto h : handles) h.destroy();
}
BENCHMARK(BM_RoutineResume_BareCoroutine);

// The floor under the spread-wake BM_RoutineSleep_Engine: the same routines, each frame's due ones
// resumed in start order by a plain loop over lists made beforehand, with no clock, no deadlines
// and no scheduler. Routine i sleeps for its own span, as in the engine benchmark, which is a
// whole number of frames; its frame holds a wait of the same size as the engine's timed wait, so
// both come from the same class of the frame pool. At a million routines this is the cost of
// touching a million coroutine frames spread over memory, one in sixty a frame.
struct BareSleeper {
    struct Wait {
        double seconds;
        const void* pad[3];
    };
    BareTask sleepLoop(double seconds) {
        for (;;) {
            Wait wait{seconds, {}};
            benchmark::DoNotOptimize(wait);
            co_await std::suspend_always{};
        }
    }
};

constexpr double kFrame = 1.0 / 60.0;
constexpr int kSleepWarmFrames = 120;   // as the engine benchmark
constexpr int kSleepFrames = 300;       // its iterations

void sleepSpreadBare(benchmark::State& state) {
    const auto routines = state.range(0);
    BareSleeper owner;
    std::vector<std::coroutine_handle<>> handles;
    std::vector<int> period;  // frames between wakes: the first frame at or past the span
    handles.reserve(static_cast<std::size_t>(routines));
    for (std::int64_t i = 0; i < routines; ++i) {
        const double seconds = 0.5 + static_cast<double>((i * 7919) % 1000) / 1000.0;
        handles.push_back(owner.sleepLoop(seconds).handle);
        handles.back().resume();
        period.push_back(static_cast<int>(std::ceil(seconds / kFrame - 1e-6)));
    }
    // Who wakes in each measured frame, in start order.
    std::vector<std::size_t> first{0};
    std::vector<std::coroutine_handle<>> wakes;
    for (int f = kSleepWarmFrames + 1; f <= kSleepWarmFrames + kSleepFrames; ++f) {
        for (std::size_t i = 0; i < handles.size(); ++i)
            if (f % period[i] == 0) wakes.push_back(handles[i]);
        first.push_back(wakes.size());
    }
    const std::uint64_t before = bench::allocations();
    std::size_t frame = 0;
    for (auto _ : state) {
        const std::size_t at = first[frame], end = first[frame + 1];
        for (std::size_t k = at; k < end; ++k) wakes[k].resume();
        frame = (frame + 1) % kSleepFrames;
    }
    const auto allocs = static_cast<double>(bench::allocations() - before);
    state.counters["allocs_per_frame"] = allocs / static_cast<double>(state.iterations());
    state.counters["wakes_per_frame"] = static_cast<double>(wakes.size()) / kSleepFrames;
    state.SetItemsProcessed(state.iterations() * routines);
    for (auto h : handles) h.destroy();
}
[[maybe_unused]] const auto* const kSleepSpreadBare =
    benchmark::RegisterBenchmark("BM_RoutineSleep_BareCoroutine", sleepSpreadBare)
        ->Args({1000, 1})
        ->Args({1000000, 1})
        ->Iterations(kSleepFrames);

}  // namespace
}  // namespace bg
