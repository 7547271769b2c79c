#include "core/RoutineScheduler.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "core/World.h"
#include "core/base/Fault.h"
#include "core/base/Log.h"

namespace bg {
namespace {

constexpr double kTimeEpsilon = 1e-9;

// With many routines, the records and coroutine frames that a pass reaches lie far apart in
// memory; each is fetched this many entries before it is reached, so the fetches overlap.
constexpr std::size_t kAhead = 16;

inline void prefetch(const void* p) { __builtin_prefetch(p, 1); }

// A coroutine frame, for the next resume: its first two lines (a routine's state is small).
inline void prefetchFrame(Routine::Handle h) {
    const auto* p = static_cast<const char*>(h.address());
    prefetch(p);
    prefetch(p + 64);
}

// Puts the due sleepers in start order. A handful take a comparison sort; a frame's worth at
// scale (thousands) a radix sort on each order's distance from the smallest, 11 bits a pass and
// as many passes as that distance has bits (two for a million routines): linear, where a
// comparison sort pays a dozen compares an entry.
void sortByOrder(std::vector<DeadlineQueue::Entry>& due, std::vector<DeadlineQueue::Entry>& scratch) {
    constexpr std::size_t kRadixFrom = 256;
    constexpr int kDigitBits = 11;
    constexpr std::uint64_t kDigitMask = (std::uint64_t{1} << kDigitBits) - 1;
    if (due.size() < kRadixFrom) {
        std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
        return;
    }
    std::uint64_t lo = due[0].order, hi = lo;
    for (const DeadlineQueue::Entry& e : due) {
        lo = std::min(lo, e.order);
        hi = std::max(hi, e.order);
    }
    const int passes = (std::bit_width(hi - lo) + kDigitBits - 1) / kDigitBits;
    scratch.resize(due.size());
    std::array<std::uint32_t, kDigitMask + 1> at;
    for (int pass = 0; pass < passes; ++pass) {
        const int shift = pass * kDigitBits;
        at.fill(0);
        for (const DeadlineQueue::Entry& e : due) ++at[((e.order - lo) >> shift) & kDigitMask];
        std::uint32_t sum = 0;
        for (std::uint32_t& a : at) sum += std::exchange(a, sum);
        for (const DeadlineQueue::Entry& e : due) scratch[at[((e.order - lo) >> shift) & kDigitMask]++] = e;
        due.swap(scratch);
    }
}

std::string routineWhere(const Component& owner, const char* name) {
    std::string s = owner.object().path();
    s += " (";
    s += owner.typeName();
    s += '.';
    s += name;
    s += ')';
    return s;
}

}  // namespace

// ------------------------------------------------------------------------------------ deadlines

void DeadlineQueue::add(const Entry& entry) { wheel_.add(entry); }

void DeadlineQueue::takeDue(double now, std::vector<Entry>& due) { wheel_.takeDue(now + kTimeEpsilon, due); }

template <class StillAsleep>
void DeadlineQueue::dropStale(StillAsleep stillAsleep) {
    wheel_.eraseIf([&](const Entry& e) { return !stillAsleep(e); });
}

// ------------------------------------------------------------------------------------ records

RoutineScheduler::~RoutineScheduler() {
    // The world ends every routine with its owner; any left (a world torn down from inside a
    // routine) end here, without touching owners that may be gone.
    for (std::uint32_t r = 0; r < records_.size(); ++r) {
        const Record& rec = records_[r];
        if (rec.place != Place::Free && rec.place != Place::Ended && rec.handle && !isRunning(r)) rec.handle.destroy();
    }
}

std::uint32_t RoutineScheduler::takeRecord() {
    if (!freeRecords_.empty()) {
        const std::uint32_t r = freeRecords_.back();
        freeRecords_.pop_back();
        return r;
    }
    records_.emplace_back();
    return static_cast<std::uint32_t>(records_.size() - 1);
}

void RoutineScheduler::releaseRecord(std::uint32_t r) {
    Record& rec = records_[r];  // the name is written anew by the next start
    rec.handle = {};
    rec.owner = nullptr;
    rec.prevOwned = rec.nextOwned = rec.readyAt = kNone;
    rec.place = Place::Free;
    rec.stopped = rec.nested = false;
    freeRecords_.push_back(r);
}

// Appends to the owner's ring, so that its routines are stopped in start order.
void RoutineScheduler::linkOwned(std::uint32_t r) {
    Record& rec = records_[r];
    std::uint32_t& first = rec.owner->firstRoutine_;
    if (first == kNone) {
        first = rec.prevOwned = rec.nextOwned = r;
        return;
    }
    const std::uint32_t last = records_[first].prevOwned;
    rec.prevOwned = last;
    rec.nextOwned = first;
    records_[last].nextOwned = r;
    records_[first].prevOwned = r;
}

void RoutineScheduler::unlinkOwned(std::uint32_t r) {
    Record& rec = records_[r];
    std::uint32_t& first = rec.owner->firstRoutine_;
    if (rec.nextOwned == r) {
        first = kNone;
    } else {
        records_[rec.prevOwned].nextOwned = rec.nextOwned;
        records_[rec.nextOwned].prevOwned = rec.prevOwned;
        if (first == r) first = rec.nextOwned;
    }
    rec.prevOwned = rec.nextOwned = kNone;
}

std::uint32_t RoutineScheduler::runningRecord() const {
    if (running_ != kNone) return running_;
    return runningAt_ != kNone ? readyRecord_[runningAt_] : kNone;
}

bool RoutineScheduler::isRunning(std::uint32_t r) const {
    return r == running_ || records_[r].nested || (runningAt_ != kNone && records_[r].readyAt == runningAt_);
}

Routine::Handle RoutineScheduler::readyHandle(std::uint32_t r) const {
    return records_[r].place == Place::Ready ? records_[r].handle : Routine::Handle{};
}

// ------------------------------------------------------------------------------------ start, stop

RoutineId RoutineScheduler::start(Component& owner, Routine::Handle handle, std::string_view name) {
    const std::uint32_t r = takeRecord();
    Record& rec = records_[r];
    rec.handle = handle;
    rec.owner = &owner;
    rec.order = nextOrder_++;
    rec.place = Place::Ready;
    const std::size_t len = std::min(name.size(), sizeof rec.name - 1);
    std::memcpy(rec.name, name.data(), len);
    rec.name[len] = '\0';
    linkOwned(r);
    ++live_;
    const RoutineId id{(rec.order << 32) | r};

    // The first step may run inside another routine's step (started from it): that one is marked
    // as running below, so that a stop aimed at it only marks it.
    const std::uint32_t outer = runningRecord();
    const std::uint32_t outerRunning = running_, outerAt = runningAt_;
    const bool outerStopped = runningStopped_;
    if (outer != kNone) records_[outer].nested = true;
    running_ = r;
    runningAt_ = kNone;
    runningStopped_ = false;
    if (placeAfterStep(r, Routine::step(handle))) pending_.push_back(r);
    running_ = outerRunning;
    runningAt_ = outerAt;
    runningStopped_ = outerStopped;
    if (outer != kNone) {
        records_[outer].nested = false;
        if (records_[outer].stopped) runningStopped_ = true;
    }
    return id;
}

void RoutineScheduler::stop(Component& owner, RoutineId id) {
    if (!id) return;
    const auto r = static_cast<std::uint32_t>(id.value & 0xffffffffu);
    if (r >= records_.size()) return;
    const Record& rec = records_[r];
    if (rec.place == Place::Free || rec.place == Place::Ended) return;
    if (rec.owner != &owner || ((rec.order << 32) | r) != id.value) return;
    stopRecord(r);
}

void RoutineScheduler::stopOwned(Component& owner) {
    // Each stop unlinks its routine, except a running one, which stays linked, marked, until its
    // step returns. Taking the first unmarked one anew each time stays right even when a frame's
    // destructors stop or start routines of this owner.
    for (;;) {
        const std::uint32_t first = owner.firstRoutine_;
        std::uint32_t r = first;
        while (r != kNone && records_[r].stopped) {
            r = records_[r].nextOwned;
            if (r == first) r = kNone;
        }
        if (r == kNone) return;
        stopRecord(r);
    }
}

std::uint32_t RoutineScheduler::countOwned(const Component& owner) const {
    const std::uint32_t first = owner.firstRoutine_;
    if (first == kNone) return 0;
    std::uint32_t n = 1;
    for (std::uint32_t r = records_[first].nextOwned; r != first; r = records_[r].nextOwned) ++n;
    return n;
}

void RoutineScheduler::stopRecord(std::uint32_t r) {
    Record& rec = records_[r];
    if (isRunning(r)) {  // its frame is on the stack
        if (!rec.stopped) --live_;
        rec.stopped = true;
        if (r == runningRecord()) runningStopped_ = true;
        return;
    }
    if (rec.place == Place::Asleep) {
        --asleep_;
        destroyAndRelease(r);  // its deadline entry goes stale
        return;
    }
    if (rec.readyAt != kNone) {  // its entry becomes a leftover that names no record
        const bool passed = merging_ && rec.order < mergeCursor_;  // see mergedPass
        (passed ? nextReady_ : ready_)[rec.readyAt] = {};
        (passed ? nextReadyRecord_ : readyRecord_)[rec.readyAt] = kNone;
        destroyAndRelease(r);
        return;
    }
    destroyFrame(r);  // its pending entry releases the record at the frame's start
}

// Destroys the frame, running its destructors (which may start or stop routines: no reference
// into the records is held across it). The record stays taken until the caller releases it.
void RoutineScheduler::destroyFrame(std::uint32_t r) {
    Record& rec = records_[r];
    Routine::Handle handle = rec.handle;
    rec.handle = {};
    rec.place = Place::Ended;
    if (!rec.stopped) --live_;
    unlinkOwned(r);
    handle.destroy();
}

void RoutineScheduler::destroyAndRelease(std::uint32_t r) {
    destroyFrame(r);
    releaseRecord(r);
}

// ------------------------------------------------------------------------------------ steps

// After a step: files the routine by what it waits for next. True if it stays in the ready list
// (one frame, a condition); false if it went to sleep or ended (its record then released).
bool RoutineScheduler::placeAfterStep(std::uint32_t r, const WaitRequest* next) {
    if (next && next->kind == WaitKind::Ended) {
        if (next->fault) {
            const std::exception_ptr fault = Routine::takeFault();
            faultBoundary([&] { return routineWhere(*records_[r].owner, records_[r].name); },
                          [&] { std::rethrow_exception(fault); });
        }
        destroyAndRelease(r);
        return false;
    }
    if (records_[r].stopped) {
        destroyAndRelease(r);
        return false;
    }
    Record& rec = records_[r];
    if (!next) {  // one frame
        rec.place = Place::Ready;
        return true;
    }
    switch (next->kind) {
        case WaitKind::ScaledSeconds:
        case WaitKind::RealSeconds: {
            const bool real = next->kind == WaitKind::RealSeconds;
            const double now = real ? time_.realTime : time_.time;
            rec.place = Place::Asleep;
            ++asleep_;
            (real ? newRealSleepers_ : newScaledSleepers_).push_back({now + std::max(next->seconds, 0.0), rec.order, r});
            return false;
        }
        case WaitKind::Condition:
            if (!*next->condition) {
                Log::warning("Routine " + routineWhere(*rec.owner, rec.name) +
                             " waits on an empty condition; treated as true");
                rec.place = Place::Ready;
            } else {
                rec.place = Place::Condition;
            }
            return true;
        case WaitKind::Ended: break;
    }
    return true;
}

// A routine whose step the bare loop cannot settle: one that asked for more than one frame or was
// stopped (`stepped`, with what it asked for), or one waiting on a condition, to test. True if it
// stays in the ready list.
bool RoutineScheduler::serviceRecord(std::uint32_t r, bool stepped, const WaitRequest* next) {
    running_ = r;  // this slow path knows the record
    runningAt_ = kNone;
    runningStopped_ = false;  // a stop is in the record too
    bool stays = true;
    if (stepped) {
        stays = placeAfterStep(r, next);
    } else {
        // The test counts as a running step: it may stop this routine, whose frame holds the
        // condition, and must not pull it away from under itself.
        const Routine::Handle handle = records_[r].handle;
        const std::function<bool()>& condition = *handle.promise().request->condition;
        bool met = false;
        const bool faulted = !faultBoundary(
            [&] { return routineWhere(*records_[r].owner, records_[r].name); }, [&] { met = condition(); });
        if (faulted || records_[r].stopped) {
            destroyAndRelease(r);
            stays = false;
        } else if (met) {
            records_[r].place = Place::Ready;
            runningStopped_ = false;
            stays = placeAfterStep(r, Routine::step(handle));
        }
    }
    running_ = kNone;
    runningStopped_ = false;
    if (!stays) records_[r].readyAt = kNone;  // asleep, or released
    return stays;
}

// The ready entry at `at` when the bare loop cannot settle it, or an entry without a handle (a
// condition to test, or an ended routine's leftover). True if the entry stays; its handle is then
// set for what the routine waits for.
bool RoutineScheduler::serviceEntry(std::size_t at, bool stepped, const WaitRequest* next) {
    const std::uint32_t r = readyRecord_[at];
    if (r == kNone) return false;  // a stopped routine's leftover
    if (!serviceRecord(r, stepped, next)) return false;
    ready_[at] = readyHandle(r);
    return true;
}

// ------------------------------------------------------------------------------------ frames

void RoutineScheduler::admitNewcomers() {
    if (passDepth_ > 0) return;  // a frame run from inside a routine: this pass is not over
    for (const std::uint32_t r : pending_) {
        if (records_[r].place == Place::Ended) {
            releaseRecord(r);
            continue;
        }
        placeInReady(ready_, readyRecord_, readyHandle(r), r);
    }
    pending_.clear();
    for (const DeadlineQueue::Entry& e : newScaledSleepers_) scaledSleepers_.add(e);
    for (const DeadlineQueue::Entry& e : newRealSleepers_) realSleepers_.add(e);
    newScaledSleepers_.clear();
    newRealSleepers_.clear();
    // Stopped sleepers leave stale entries; sweep once they outnumber the live ones.
    if (scaledSleepers_.size() + realSleepers_.size() > 2 * asleep_ + 64) dropStaleSleepers();
}

bool RoutineScheduler::stillAsleep(const DeadlineQueue::Entry& e) const {
    return records_[e.record].place == Place::Asleep && records_[e.record].order == e.order;
}

void RoutineScheduler::dropStaleSleepers() {
    auto asleep = [this](const DeadlineQueue::Entry& e) { return stillAsleep(e); };
    scaledSleepers_.dropStale(asleep);
    realSleepers_.dropStale(asleep);
}

void RoutineScheduler::resumeWaiting() {
    if (passDepth_ > 0) return;  // see admitNewcomers
    ++passDepth_;
    due_.clear();
    scaledSleepers_.takeDue(time_.time, due_);
    realSleepers_.takeDue(time_.realTime, due_);
    if (due_.empty()) {
        pass();
    } else {
        sortByOrder(due_, dueScratch_);
        mergedPass();
    }
    running_ = kNone;
    runningAt_ = kNone;
    runningStopped_ = false;
    --passDepth_;
}

// The pass of a frame in which sleepers are due: walks the ready list and the due sleepers (in
// start order both) together, resuming each routine at its place in start order, and builds the
// next ready list from those that stay. A due sleeper's record is reached once, when it runs (a
// stale entry, of a sleeper stopped since, is skipped then): one that sleeps again never enters
// the ready list. Until the walk is over, a ready entry lies in the new list if its routine
// started before the one running and in the old one otherwise (see stopRecord).
void RoutineScheduler::mergedPass() {
    nextReady_.clear();
    nextReadyRecord_.clear();
    merging_ = true;
    const std::size_t n = ready_.size(), m = due_.size();
    const DeadlineQueue::Entry* const due = due_.data();
    // Sleepers' records are fetched twice as far ahead as their frames, whose address the record holds.
    for (std::size_t k = 0; k < std::min(m, 2 * kAhead); ++k) prefetch(&records_[due[k].record]);
    for (std::size_t k = 0; k < std::min(m, kAhead); ++k) prefetchFrame(records_[due[k].record].handle);
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        std::uint32_t r = i < n ? readyRecord_[i] : kNone;
        if (i < n && r == kNone) {  // a stopped routine's leftover
            ++i;
            continue;
        }
        Routine::Handle h;
        if (j < m && (i == n || due[j].order < records_[r].order)) {
            if (j + 2 * kAhead < m) prefetch(&records_[due[j + 2 * kAhead].record]);
            if (j + kAhead < m) prefetchFrame(records_[due[j + kAhead].record].handle);
            const DeadlineQueue::Entry& e = due[j++];
            if (!stillAsleep(e)) continue;
            r = e.record;
            --asleep_;
            records_[r].place = Place::Ready;
            h = records_[r].handle;
        } else {
            if (i + kAhead < n && readyRecord_[i + kAhead] != kNone) {
                prefetch(&records_[readyRecord_[i + kAhead]]);
                if (ready_[i + kAhead]) prefetchFrame(ready_[i + kAhead]);
            }
            h = ready_[i++];
        }
        mergeCursor_ = records_[r].order;
        bool stays;
        if (h) {
            running_ = r;
            const WaitRequest* next = Routine::step(h);
            running_ = kNone;
            stays = (!next && !runningStopped_) || serviceRecord(r, true, next);
        } else {
            stays = serviceRecord(r, false, nullptr);
        }
        if (stays) placeInReady(nextReady_, nextReadyRecord_, readyHandle(r), r);
    }
    merging_ = false;
    ready_.swap(nextReady_);
    readyRecord_.swap(nextReadyRecord_);
}

// Walks the ready list in start order. Until an entry leaves the list nothing moves, and the
// loop is the bare resume loop plus a store of the running position and a test of the step's
// request. From the first entry that leaves, the kept ones move down as they are reached.
void RoutineScheduler::pass() {
    Routine::Handle* const handles = ready_.data();
    const std::size_t n = ready_.size();
    std::size_t i = 0;
    // No prefetch here: it costs the common case (every routine resumes and stays) more than it
    // saves at a million routines, where the sleepers' merge has already touched the records.
    for (; i < n; ++i) {
        const Routine::Handle h = handles[i];
        if (h) [[likely]] {
            runningAt_ = static_cast<std::uint32_t>(i);
            const WaitRequest* next = Routine::step(h);
            if (!next && !runningStopped_) [[likely]] continue;
            if (!serviceEntry(i, true, next)) break;
        } else if (!serviceEntry(i, false, nullptr)) {
            break;
        }
    }
    runningAt_ = kNone;
    if (i == n) return;
    std::uint32_t* const records = readyRecord_.data();
    std::size_t out = i;
    for (++i; i < n; ++i) {
        if (i + kAhead < n && records[i + kAhead] != kNone) {
            prefetch(&records_[records[i + kAhead]]);
            if (handles[i + kAhead]) prefetchFrame(handles[i + kAhead]);
        }
        const Routine::Handle h = handles[i];
        const std::uint32_t r = records[i];
        if (r == kNone) continue;  // a stopped routine's leftover
        handles[out] = h;
        records[out] = r;
        records_[r].readyAt = static_cast<std::uint32_t>(out);
        bool stays;
        if (h) {
            runningAt_ = static_cast<std::uint32_t>(out);
            const WaitRequest* next = Routine::step(h);
            runningAt_ = kNone;
            stays = (!next && !runningStopped_) || serviceEntry(out, true, next);
        } else {
            stays = serviceEntry(out, false, nullptr);
        }
        if (stays) ++out;
    }
    ready_.resize(out);
    readyRecord_.resize(out);
}

void RoutineScheduler::placeInReady(std::vector<Routine::Handle>& handles, std::vector<std::uint32_t>& records,
                                    Routine::Handle h, std::uint32_t r) {
    records_[r].readyAt = static_cast<std::uint32_t>(handles.size());
    handles.push_back(h);
    records.push_back(r);
}

void RoutineScheduler::dropLeftovers() {
    if (passDepth_ > 0) return;  // the pass drops them as it goes
    std::size_t out = 0;
    for (std::size_t i = 0; i < ready_.size(); ++i) {
        const std::uint32_t r = readyRecord_[i];
        if (r == kNone) continue;
        records_[r].readyAt = static_cast<std::uint32_t>(out);
        ready_[out] = ready_[i];
        readyRecord_[out++] = r;
    }
    ready_.resize(out);
    readyRecord_.resize(out);
    std::erase_if(pending_, [this](std::uint32_t r) {
        if (records_[r].place != Place::Ended) return false;
        releaseRecord(r);
        return true;
    });
    if (asleep_ == 0) {  // nothing to look up: every entry is stale (a world cleared)
        scaledSleepers_.clear();
        realSleepers_.clear();
        newScaledSleepers_.clear();
        newRealSleepers_.clear();
    } else {
        dropStaleSleepers();
    }
}

}  // namespace bg
