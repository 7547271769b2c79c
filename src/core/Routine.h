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
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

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

namespace wait {
struct FrameAwaiter;
struct TimedAwaiter;
struct ConditionAwaiter;
}  // namespace wait

class [[nodiscard]] Routine {
public:
    // What the routine waits for, written by the awaiter as it suspends. Deciding whether to
    // resume a routine and resuming it touch the same cache line of the frame.
    struct promise_type {
        union Wake {
            double seconds;                          // the wait's duration, then its deadline
            const std::function<bool()>* condition;  // held by the awaiter in this frame
        } wake{0.0};
        WaitKind kind = WaitKind::None;  // None while a step or a condition test runs
        bool cancelled = false;          // stopped while running: ends when the step returns

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept { kind = WaitKind::Ended; }
        void unhandled_exception() noexcept {
            routine_pool::lastFault() = std::current_exception();
            kind = WaitKind::Ended;
        }

        // Each wait is recorded here, in the promise itself, rather than by the awaiter through the
        // coroutine handle: the scheduler reads it right after the step, and a store through a
        // pointer loaded from the frame would hold that read up. Only the waits in `wait::` can be
        // awaited.
        std::suspend_always await_transform(wait::FrameAwaiter) noexcept;
        std::suspend_always await_transform(wait::TimedAwaiter) noexcept;
        wait::ConditionAwaiter await_transform(wait::ConditionAwaiter awaiter) noexcept;

        static void* operator new(std::size_t size) { return routine_pool::allocate(size); }
        static void operator delete(void* p, std::size_t size) noexcept { routine_pool::release(p, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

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
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wake.condition = &condition; }
    void await_resume() const noexcept {}
};

inline TimedAwaiter seconds(double s) { return {WaitKind::ScaledSeconds, s}; }
inline TimedAwaiter realSeconds(double s) { return {WaitKind::RealSeconds, s}; }
inline FrameAwaiter nextFrame() { return {}; }
inline ConditionAwaiter until(std::function<bool()> condition) { return {std::move(condition)}; }

}  // namespace wait

inline std::suspend_always Routine::promise_type::await_transform(wait::FrameAwaiter) noexcept {
    kind = WaitKind::Frame;
    return {};
}

inline std::suspend_always Routine::promise_type::await_transform(wait::TimedAwaiter w) noexcept {
    kind = w.kind;
    wake.seconds = w.duration;
    return {};
}

inline wait::ConditionAwaiter Routine::promise_type::await_transform(wait::ConditionAwaiter w) noexcept {
    kind = WaitKind::Condition;
    return w;
}

}  // namespace bg
