// The floor under BM_RoutineResume_Engine: the same routine body as a bare C++20 coroutine, its
// frames taken from the same pool, created in the same order and resumed by a plain loop, with no
// scheduler at all. What the engine adds over this is the cost of its rules (start order, waits,
// stopping, fault boundaries).
#include <benchmark/benchmark.h>

#include <coroutine>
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

}  // namespace
}  // namespace bg
