#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//     Routine ShowPanel() {
//         panel->setActive(true);
//         co_await wait::seconds(2.0);          // scaled time: stretched by the time scale
//         co_await wait::realSeconds(0.5);      // real time: ignores the time scale
//         co_await wait::nextFrame();
//         co_await wait::until([this] { return ready; });
//     }
//     startRoutine(ShowPanel(), "ShowPanel");
//
// Rules (enforced by the world's routine scheduler):
//  - Starting a routine runs it at once up to its first wait.
//  - Every wait lasts at least one frame. A scaled or real wait resumes on the first frame at which
//    that much time has passed since the wait began. A negative or zero duration is a one-frame
//    wait. A condition is tested once per frame from the next frame on; an empty condition is
//    logged as a warning and treated as already true (a one-frame wait).
//  - Waiting routines resume after the frame's updates, in the order they were started. A routine
//    started at any point of a frame (in a physics step, an update, that pass, a late update) ran
//    to its first wait at once and is first resumed in the next frame's pass.
//  - Only the waits below can be awaited; anything else does not compile.
//  - A routine ends by returning, by faulting (logged, see core/Fault.h), by `stopRoutine`, or when
//    its owner's object is deactivated or destroyed or the owner component is removed. Disabling
//    the component alone does not end it. Ending destroys the coroutine frame, running destructors.
//  - Coroutine frames come from a pool, so starting and resuming routines does not touch the heap
//    once the pool has warmed up.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "core/base/StdCompat.h"

namespace bg {

// What a suspended routine waits for; `Ended` once it has returned or faulted.
enum class WaitKind : std::uint8_t { None, ScaledSeconds, RealSeconds, Frame, Condition, Ended };

// Frame pool for coroutine frames (core/Pool.h). Main thread only.
namespace routine_pool {
void* allocate(std::size_t size);
void release(void* p, std::size_t size) noexcept;
std::size_t cachedBlocks();
// The fault that ended the routine last resumed on this thread, taken by the scheduler.
std::exception_ptr& lastFault();
}  // namespace routine_pool

namespace routine_step {
// What the step that just ran asks of the scheduler (core/RoutineScheduler.h), which reads it
// right after the resume and clears it. A one-frame wait writes nothing, so the common step
// leaves it zero and costs the scheduler one load and one branch. World thread only.
struct Signal {
    static constexpr std::uint8_t kKindMask = 0x07;  // a WaitKind; None for a one-frame wait
    static constexpr std::uint8_t kStopped = 0x80;   // stopped while running: ends after the step
    static constexpr std::uint8_t kStandIn = 0x40;   // the scheduler's stand-in for an empty entry ran
    std::uint8_t flags = 0;
    double seconds = 0;                              // a timed wait's duration
    const std::function<bool()>* condition = nullptr;  // held by the awaiter in the frame
};
inline constinit Signal signal{};
}  // namespace routine_step

namespace wait {
struct FrameAwaiter;
struct TimedAwaiter;
struct ConditionAwaiter;
}  // namespace wait

class [[nodiscard]] Routine {
public:
    // The promise holds nothing: what a step waits for goes to routine_step::signal, and the
    // scheduler keeps each routine's state in its own dense arrays.
    struct promise_type {
        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept { routine_step::signal.flags = static_cast<std::uint8_t>(WaitKind::Ended); }
        void unhandled_exception() noexcept {
            routine_pool::lastFault() = std::current_exception();
            routine_step::signal.flags = static_cast<std::uint8_t>(WaitKind::Ended);
        }

        // Only the waits in `wait::` can be awaited.
        coro::suspend_always await_transform(wait::FrameAwaiter) noexcept;
        coro::suspend_always await_transform(wait::TimedAwaiter) noexcept;
        wait::ConditionAwaiter await_transform(wait::ConditionAwaiter awaiter) noexcept;

        static void* operator new(std::size_t size) { return routine_pool::allocate(size); }
        static void operator delete(void* p, std::size_t size) noexcept { routine_pool::release(p, size); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Identifies a started routine so that it can be stopped; stale ids are ignored.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(RoutineId, RoutineId) = default;
};

namespace wait {

struct FrameAwaiter {};

struct TimedAwaiter {
    WaitKind kind;
    double duration;
};

// The condition lives in the awaiter, which the frame keeps until the routine resumes; the
// captures are released as soon as the wait is over.
struct ConditionAwaiter {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle) const noexcept {
        routine_step::signal.flags = static_cast<std::uint8_t>(WaitKind::Condition);
        routine_step::signal.condition = &condition;
    }
    void await_resume() const noexcept {}
};

inline TimedAwaiter seconds(double s) { return {WaitKind::ScaledSeconds, s}; }
inline TimedAwaiter realSeconds(double s) { return {WaitKind::RealSeconds, s}; }
inline FrameAwaiter nextFrame() { return {}; }
inline ConditionAwaiter until(std::function<bool()> condition) { return {std::move(condition)}; }

}  // namespace wait

// A one-frame wait writes nothing.
inline coro::suspend_always Routine::promise_type::await_transform(wait::FrameAwaiter) noexcept { return {}; }

inline coro::suspend_always Routine::promise_type::await_transform(wait::TimedAwaiter w) noexcept {
    routine_step::signal.flags = static_cast<std::uint8_t>(w.kind);
    routine_step::signal.seconds = w.duration;
    return {};
}

inline wait::ConditionAwaiter Routine::promise_type::await_transform(wait::ConditionAwaiter w) noexcept { return w; }

}  // namespace bg
