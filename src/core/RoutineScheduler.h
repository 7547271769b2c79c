#pragma once
// The world's routine scheduler: keeps the rules of core/Routine.h at the cost of a bare
// coroutine resume loop.
//
// Layout, and why:
//  - Every routine has one record (handle, owner, start order, where it is listed, name). Records
//    are reused through a free list, so an id carries the start order to tell a stale id from
//    the record's next routine.
//  - An owner's routines are linked through their records, from the component, in start order:
//    ending them costs the owner's own routines, not a walk of every record.
//  - The ready list holds, in start order, the routines waiting one frame or on a condition: their
//    handles in one dense array and their records, index-aligned, in another that the bare loop
//    never reads, so the pass is the loop over handles plus one load of the step's request from
//    the routine's own promise (null for a one-frame wait). An entry without a handle is one to
//    look at: a condition to test, or the leftover of a routine stopped while listed.
//  - A routine started during a frame already ran its first step and waits in a pending list
//    that joins the ready list at the next frame's start, so the pass walks entries taken once.
//  - Routines on a timed wait leave the ready list for a deadline queue (one for scaled, one for
//    real time; a timing wheel, core/TimerWheel.h), so a frame touches only the sleepers that are
//    due, each at a constant cost however many sleep. The due ones (sorted by start order, a
//    radix sort at scale) are walked together with the ready list in that frame's pass, so each
//    is reached once, when it runs; one that sleeps again never enters the ready list.
//  - With a great many routines their records and frames lie far apart in memory: a pass with
//    due sleepers fetches them a few entries ahead of the one it is at, so the misses overlap.
//  - Which routine is running is one index (its ready list position during the walk); a stop
//    aimed at a running routine only marks it (its frame is on the stack), and it ends when its
//    step returns.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/Routine.h"
#include "core/TimerWheel.h"
#include "core/base/LargeArrays.h"

namespace bg {

class Component;
struct Time;

// Routines asleep on one clock, by deadline. Its entries are not removed when a sleeper is
// stopped: each names the record and start order it was made for, and the scheduler says
// whether that routine still sleeps there.
class DeadlineQueue {
public:
    struct Entry {
        double deadline;
        std::uint64_t order;  // the sleeper's start order
        std::uint32_t record;
    };
    void add(const Entry& entry);
    // Appends to `due` every entry whose deadline `now` has reached, stale ones included, in no
    // particular order.
    void takeDue(double now, std::vector<Entry>& due);
    template <class StillAsleep>
    void dropStale(StillAsleep stillAsleep);
    std::size_t size() const { return wheel_.size(); }
    void clear() { wheel_.clear(); }

private:
    TimerWheel<Entry> wheel_;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine's first step at once. The owner must be on an active object.
    RoutineId start(Component& owner, Routine::Handle handle, std::string_view name);
    void stop(Component& owner, RoutineId id);
    // Ends every routine of the owner; costs the owner's routines only.
    void stopOwned(Component& owner);
    // Routines started and not ended (one stopped while running counts as ended).
    std::size_t count() const { return live_; }
    // The owner's routines not yet ended (one stopped while running counts until its step returns).
    std::uint32_t countOwned(const Component& owner) const;

    // At the start of a frame, before anything of it runs: the routines started and the timed
    // waits begun during the last frame join the lists that this frame's pass reads.
    void admitNewcomers();
    // The frame's routine pass, after the updates: moves the sleepers that are due into the
    // ready list, then resumes, in start order, every routine whose wait is over.
    void resumeWaiting();
    // Outside a pass: frees what ended routines left in the lists (a pass does this as it goes).
    void dropLeftovers();

private:
    static constexpr std::uint32_t kNone = 0xffffffffu;
    // Where a record's routine is.
    enum class Place : std::uint8_t {
        Free,       // no routine
        Ready,      // waits one frame; in the ready list (its entry holds the handle) or pending
        Condition,  // waits on a condition; in the ready list (its entry without a handle) or pending
        Asleep,     // in a deadline queue, or about to join one
        Ended,      // its frame is destroyed; its pending entry releases the record at the frame's start
    };
    // What a wake reads and writes comes first, and records start on 32-byte boundaries, so a
    // wake touches one cache line of its record.
    struct alignas(32) Record {
        Routine::Handle handle;
        std::uint64_t order = 0;                // start order
        std::uint32_t readyAt = kNone;          // position in the ready list, or kNone
        Place place = Place::Free;
        bool stopped = false;                   // stopped while running: ends when its step returns
        bool nested = false;                    // running, below a routine started from its step
        Component* owner = nullptr;
        std::uint32_t prevOwned = kNone;        // the owner's routines, a ring in start order
        std::uint32_t nextOwned = kNone;
        char name[40] = {};
    };

    std::uint32_t takeRecord();
    void releaseRecord(std::uint32_t r);
    void linkOwned(std::uint32_t r);
    void unlinkOwned(std::uint32_t r);
    bool isRunning(std::uint32_t r) const;
    void stopRecord(std::uint32_t r);
    void destroyFrame(std::uint32_t r);
    void destroyAndRelease(std::uint32_t r);
    bool placeAfterStep(std::uint32_t r, const WaitRequest* next);
    bool serviceRecord(std::uint32_t r, bool stepped, const WaitRequest* next);
    bool serviceEntry(std::size_t at, bool stepped, const WaitRequest* next);
    void pass();
    void mergedPass();
    void dropStaleSleepers();
    bool stillAsleep(const DeadlineQueue::Entry& e) const;
    Routine::Handle readyHandle(std::uint32_t r) const;
    std::uint32_t runningRecord() const;
    void placeInReady(std::vector<Routine::Handle>& handles, std::vector<std::uint32_t>& records, Routine::Handle h, std::uint32_t r);

    const Time& time_;
    std::vector<Record, large_arrays::Allocator<Record>> records_;
    std::vector<std::uint32_t> freeRecords_;
    // The ready list, in start order: handles (empty for a condition wait or a stopped routine's
    // leftover) and, index-aligned, their records (kNone for a leftover, whose record is released).
    std::vector<Routine::Handle> ready_;
    std::vector<std::uint32_t> readyRecord_;
    std::vector<Routine::Handle> nextReady_;  // the ready list a pass with due sleepers builds
    std::vector<std::uint32_t> nextReadyRecord_;
    std::vector<std::uint32_t> pending_;  // records started since the frame began, start order
    DeadlineQueue scaledSleepers_, realSleepers_;
    std::vector<DeadlineQueue::Entry> newScaledSleepers_, newRealSleepers_;  // waits begun this frame
    std::vector<DeadlineQueue::Entry> due_;  // this pass's due sleepers, start order
    std::vector<DeadlineQueue::Entry> dueScratch_;  // room for sorting them
    std::size_t asleep_ = 0;                 // records in the Asleep place
    std::size_t live_ = 0;                   // routines started and not ended
    std::uint32_t running_ = kNone;          // the running routine's record, outside the walk
    std::uint32_t runningAt_ = kNone;        // the running routine's ready list position, in the walk
    bool runningStopped_ = false;            // the running routine was stopped during its step
    bool merging_ = false;                   // in a pass with due sleepers (mergedPass)
    std::uint64_t mergeCursor_ = 0;          // there: the running routine's start order
    std::uint64_t nextOrder_ = 1;
    int passDepth_ = 0;
};

}  // namespace bg
