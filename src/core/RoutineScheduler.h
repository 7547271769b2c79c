#pragma once
// The world's routine scheduler: keeps the rules of core/Routine.h at the cost of a bare
// coroutine resume loop.
//
// Layout, and why:
//  - The ready list holds, in start order, the routines waiting one frame or on a condition: a
//    dense array of coroutine handles, so the pass is the bare loop over handles plus a store of
//    the running position and one load and branch after each resume. The entry of a routine that
//    waits on a condition or has been stopped holds a stand-in coroutine that only signals; the
//    routine's slot then says which.
//  - Every routine has a slot: one state byte in a dense array (`state_`), the rest (handle,
//    owner, start order, name) in a colder array read only when a routine starts, ends, sleeps,
//    tests a condition or faults.
//  - A routine started during a frame already ran its first step and waits in a pending list
//    that joins the ready list at the next frame's start, so the pass walks pointers taken once.
//  - Routines on a timed wait leave the ready list for a timing wheel (one for scaled, one for
//    real time; core/TimerWheel.h), so a frame touches only the sleepers that are due, each at a
//    constant cost however many sleep; the due ones are merged back into the ready list by start
//    order before the pass.
//  - Which routine is running is one index, not a store into every frame; a stop aimed at a
//    running routine only flags it (its frame is on the stack), and it ends when its step
//    returns.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/Routine.h"
#include "core/TimerWheel.h"

namespace bg {

class Component;
struct Time;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine's first step at once. The owner must be on an active object.
    RoutineId start(Component& owner, Routine::Handle handle, std::string_view name);
    void stop(Component& owner, RoutineId id);
    void stopAll(Component& owner);
    // Routines started and not ended (one stopped while running counts as ended).
    std::size_t count() const;

    // At the start of a frame: routines started and waits begun in the last frame become
    // eligible for this frame's pass.
    void beginFrame();
    // The frame's routine pass: resumes, in start order, every routine whose wait is over.
    void resumeDue();
    // Frees what ended routines left in the lists (a pass does this as it goes).
    void compact();

private:
    static constexpr std::uint32_t kNone = 0xffffffffu;
    // State byte of a slot. The low bits say what the routine waits for; two flags may be added
    // while its step runs.
    enum : std::uint8_t {
        kFree = 0,       // no routine
        kReady = 1,      // one frame; in the ready list (its entry holds the handle) or pending
        kCondition = 2,  // a condition; in the ready list (its entry the stand-in) or pending
        kTimed = 3,      // in a deadline heap (or about to join one)
        kGone = 4,       // ended; its ready or pending entry frees the slot when dropped
        kBase = 0x0f,
        kNested = 0x40,   // running, below a routine started from its step
        kStopped = 0x80,  // stopped while running
    };
    struct Sleeper {
        double deadline;
        std::uint64_t seq;  // tells a stale entry (its routine ended) from the slot's new routine
        std::uint32_t slot;
        bool real;
    };
    struct SlotInfo {
        Routine::Handle handle;
        Component* owner = nullptr;
        std::uint64_t seq = 0;  // start order
        const std::function<bool()>* condition = nullptr;
        char name[40] = {};
    };

    std::uint32_t takeSlot();
    void freeSlot(std::uint32_t slot);
    std::uint32_t runningSlot() const;
    bool isRunning(std::uint32_t slot) const;
    bool settle(std::uint32_t slot);
    bool attend(std::size_t at, bool standInRan);
    static bool tookStandIn();
    void cancel(std::uint32_t slot);
    void finish(std::uint32_t slot);
    void end(std::uint32_t slot);
    void mergeDue();
    void pass();
    void dropStaleSleepers();
    bool valid(const Sleeper& s) const;

    const Time& time_;
    std::vector<std::uint8_t> state_;    // by slot
    std::vector<std::uint32_t> at_;      // by slot: its ready list position, or kNone
    std::vector<SlotInfo> slots_;        // by slot
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Routine::Handle> ready_;    // start order; the stand-in for a condition or an ended routine
    std::vector<std::uint32_t> readySlot_;  // index-aligned with ready_
    std::vector<Routine::Handle> nextReady_;  // the ready list rebuilt when sleepers are due
    std::vector<std::uint32_t> nextReadySlot_;
    std::vector<std::uint32_t> pending_;  // slots started since the frame began, start order
    TimerWheel<Sleeper> scaledWheel_, realWheel_;
    std::vector<Sleeper> newSleepers_;            // waits begun this frame
    std::vector<Sleeper> due_;                    // this pass's due sleepers, start order
    std::size_t timed_ = 0;                       // routines in the kTimed state
    std::uint32_t running_ = kNone;     // the running routine's slot, outside the ready walk
    std::uint32_t runningAt_ = kNone;   // the running routine's ready list position, in the walk
    std::uint64_t nextSeq_ = 1;
    int passDepth_ = 0;
};

}  // namespace bg
