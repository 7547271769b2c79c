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
//  - A routine ends by returning, by faulting (logged, see core/base/Fault.h), by `stopRoutine`, or when
//    its owner's object is deactivated or destroyed or the owner component is removed. Disabling
//    the component alone does not end it. Ending destroys the coroutine frame, running destructors.
//  - Coroutine frames come from a pool, so starting and resuming routines does not touch the heap
//    once the pool has warmed up.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "core/base/StdCompat.h"

namespace bg {

// What a routine's step asks of the scheduler. The common step, a one-frame wait, asks nothing:
// its request is null.
enum class WaitKind : std::uint8_t { ScaledSeconds, RealSeconds, Condition, Ended };
struct WaitRequest {
    WaitKind kind = WaitKind::Ended;
    double seconds = 0;                                // a timed wait's duration
    const std::function<bool()>* condition = nullptr;  // held by the awaiter in the frame
    std::exception_ptr fault;                          // what ended it, if it faulted
};

// Frame pool for coroutine frames (core/base/Pool.h). Main thread only.
namespace routine_pool {
void* allocate(std::size_t size);
void release(void* p, std::size_t size) noexcept;
std::size_t cachedBlocks();
}  // namespace routine_pool

namespace wait {
struct FrameAwaiter;
struct TimedAwaiter;
struct ConditionAwaiter;
}  // namespace wait

class [[nodiscard]] Routine {
public:
    // The promise is one pointer, to what the last step asked for: a timed or condition wait's
    // request lives in its awaiter, which the frame keeps while the routine waits, so a frame is
    // no larger than the routine's own state needs. The scheduler (core/RoutineScheduler.h)
    // keeps everything else in the routine's record. A fault's request lives outside the frame
    // too (see takeFault), so the promise owns nothing: a frame's resume then needs no stack
    // frame of its own for the destroy path, which every resume would pay for.
    struct promise_type {
        const WaitRequest* request = nullptr;

        promise_type() = default;
        promise_type(const promise_type&) = delete;
        promise_type& operator=(const promise_type&) = delete;

        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {
            static const WaitRequest returned{};
            request = &returned;
        }
        void unhandled_exception() noexcept {
            WaitRequest& faulted = faultedStep();
            faulted.fault = std::current_exception();
            request = &faulted;
        }

        // Only the waits in `wait::` can be awaited.
        coro::suspend_always await_transform(wait::FrameAwaiter) noexcept;
        wait::TimedAwaiter await_transform(wait::TimedAwaiter awaiter) noexcept;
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

    // Runs one step of a suspended routine and returns what it asks for next: null for a
    // one-frame wait. The request stays valid until the routine is resumed or destroyed.
    static const WaitRequest* step(Handle handle) {
        handle.resume();
        return handle.promise().request;
    }

    // What ended the step that has just returned a request with a fault, moved out of it: the
    // one faulted request is shared, as it is read before any other step can run.
    static std::exception_ptr takeFault() { return std::exchange(faultedStep().fault, nullptr); }

private:
    static WaitRequest& faultedStep() {
        thread_local WaitRequest faulted{WaitKind::Ended, 0, nullptr, {}};
        return faulted;
    }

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
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept { handle.promise().request = &request; }
    void await_resume() const noexcept {}
};

// The condition lives in the awaiter, which the frame keeps until the routine resumes; the
// captures are released as soon as the wait is over.
struct ConditionAwaiter {
    std::function<bool()> condition;
    WaitRequest request{WaitKind::Condition, 0, nullptr, {}};
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) noexcept {
        request.condition = &condition;
        handle.promise().request = &request;
    }
    void await_resume() const noexcept {}
};

inline TimedAwaiter seconds(double s) { return {{WaitKind::ScaledSeconds, s, nullptr, {}}}; }
inline TimedAwaiter realSeconds(double s) { return {{WaitKind::RealSeconds, s, nullptr, {}}}; }
inline FrameAwaiter nextFrame() { return {}; }
inline ConditionAwaiter until(std::function<bool()> condition) { return {std::move(condition)}; }

}  // namespace wait

static_assert(std::is_trivially_destructible_v<Routine::promise_type>,
              "a destructor in the promise puts a stack frame on every resume");

inline coro::suspend_always Routine::promise_type::await_transform(wait::FrameAwaiter) noexcept {
    request = nullptr;
    return {};
}

inline wait::TimedAwaiter Routine::promise_type::await_transform(wait::TimedAwaiter w) noexcept { return w; }

inline wait::ConditionAwaiter Routine::promise_type::await_transform(wait::ConditionAwaiter w) noexcept { return w; }

}  // namespace bg
