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
//    started during that pass runs to its first wait at once and is resumed again from the next
//    frame on.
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

enum class WaitKind : std::uint8_t { None, ScaledSeconds, RealSeconds, Frame, Condition };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double duration = 0;
    std::function<bool()> condition;
};

// Frame pool for coroutine frames (size classes of 64 bytes up to 4 KiB). Main thread only.
namespace routine_pool {
void* allocate(std::size_t size);
void release(void* p, std::size_t size);
std::size_t cachedBlocks();
}  // namespace routine_pool

class [[nodiscard]] Routine {
public:
    struct promise_type {
        // The scheduler reads these after every step: keep them next to the frame's header.
        std::exception_ptr error;
        WaitRequest wait;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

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

// Any wait (what `until` returns; the others convert to it).
struct Awaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(request); }
    void await_resume() const noexcept {}
};

// Timed and one-frame waits leave the promise's condition alone, so that the hot path of a
// resume never touches a std::function.
struct TimedAwaiter {
    WaitKind kind;
    double duration;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait.kind = kind;
        h.promise().wait.duration = duration;
    }
    void await_resume() const noexcept {}
    operator Awaiter() const { return {{kind, duration, {}}}; }
};

inline TimedAwaiter seconds(double s) { return {WaitKind::ScaledSeconds, s}; }
inline TimedAwaiter realSeconds(double s) { return {WaitKind::RealSeconds, s}; }
inline TimedAwaiter nextFrame() { return {WaitKind::Frame, 0}; }
inline Awaiter until(std::function<bool()> condition) { return {{WaitKind::Condition, 0, std::move(condition)}}; }

}  // namespace wait

}  // namespace bg
