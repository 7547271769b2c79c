#include "core/RoutineScheduler.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "core/World.h"
#include "core/base/Fault.h"
#include "core/base/Log.h"

namespace bg {
namespace {

constexpr double kTimeEpsilon = 1e-9;

using routine_step::Signal;
inline Signal& signal() { return routine_step::signal; }

std::string routineWhere(const Component& owner, const char* name) {
    std::string s = owner.object().path();
    s += " (";
    s += owner.typeName();
    s += '.';
    s += name;
    s += ')';
    return s;
}

// Stands in the ready list for a routine that waits on a condition or has ended: resuming it
// only says so, so the walk needs no test of its own for such entries. Never destroyed.
Routine standInBody() {
    for (;;) {
        routine_step::signal.flags = Signal::kStandIn;
        co_await wait::nextFrame();
    }
}

Routine::Handle standIn() {
    static const Routine::Handle handle = standInBody().release();
    return handle;
}

}  // namespace

RoutineScheduler::~RoutineScheduler() {
    // The world ends every routine with its owner; any left (a world torn down from inside a
    // routine) end here, without touching owners that may be gone.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const std::uint8_t base = state_[i] & kBase;
        if (base != kFree && base != kGone && slots_[i].handle && !isRunning(static_cast<std::uint32_t>(i)))
            slots_[i].handle.destroy();
    }
}

// ------------------------------------------------------------------------------------ slots

std::uint32_t RoutineScheduler::takeSlot() {
    if (!freeSlots_.empty()) {
        const std::uint32_t slot = freeSlots_.back();
        freeSlots_.pop_back();
        return slot;
    }
    state_.push_back(kFree);
    at_.push_back(kNone);
    slots_.emplace_back();
    return static_cast<std::uint32_t>(slots_.size() - 1);
}

void RoutineScheduler::freeSlot(std::uint32_t slot) {
    state_[slot] = kFree;
    at_[slot] = kNone;
    freeSlots_.push_back(slot);
}

std::uint32_t RoutineScheduler::runningSlot() const {
    if (running_ != kNone) return running_;
    return runningAt_ != kNone ? readySlot_[runningAt_] : kNone;
}

bool RoutineScheduler::isRunning(std::uint32_t slot) const {
    return slot == running_ || (state_[slot] & kNested) || (runningAt_ != kNone && at_[slot] == runningAt_);
}

// ------------------------------------------------------------------------------------ start, stop

RoutineId RoutineScheduler::start(Component& owner, Routine::Handle handle, std::string_view name) {
    const std::uint32_t slot = takeSlot();
    SlotInfo& info = slots_[slot];
    info.handle = handle;
    info.owner = &owner;
    info.seq = nextSeq_++;
    info.condition = nullptr;
    const std::size_t len = std::min(name.size(), sizeof info.name - 1);
    std::memcpy(info.name, name.data(), len);
    info.name[len] = '\0';
    state_[slot] = kReady;
    ++owner.routineCount_;
    const RoutineId id{(info.seq << 32) | slot};

    // The first step may run inside another routine's step (started from it): that one's signal
    // is kept aside, and it is marked running so that a stop aimed at it only flags it.
    const Signal saved = signal();
    signal().flags = 0;
    const std::uint32_t outer = runningSlot();
    const std::uint32_t savedRunning = running_, savedAt = runningAt_;
    if (outer != kNone) state_[outer] |= kNested;
    running_ = slot;
    runningAt_ = kNone;
    handle.resume();
    if (settle(slot)) pending_.push_back(slot);
    running_ = savedRunning;
    runningAt_ = savedAt;
    signal() = saved;
    if (outer != kNone) {
        state_[outer] &= static_cast<std::uint8_t>(~kNested);
        if (state_[outer] & kStopped) signal().flags |= Signal::kStopped;
    }
    return id;
}

void RoutineScheduler::stop(Component& owner, RoutineId id) {
    if (!id || owner.routineCount_ == 0) return;
    const auto slot = static_cast<std::uint32_t>(id.value & 0xffffffffu);
    if (slot >= slots_.size()) return;
    const std::uint8_t base = state_[slot] & kBase;
    if (base == kFree || base == kGone) return;
    if (slots_[slot].owner != &owner || (slots_[slot].seq << 32 | slot) != id.value) return;
    cancel(slot);
}

void RoutineScheduler::stopAll(Component& owner) {
    if (owner.routineCount_ == 0) return;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const std::uint8_t base = state_[i] & kBase;
        if (base != kFree && base != kGone && slots_[i].owner == &owner) cancel(static_cast<std::uint32_t>(i));
    }
}

std::size_t RoutineScheduler::count() const {
    std::size_t n = 0;
    for (const std::uint8_t s : state_) {
        const std::uint8_t base = s & kBase;
        if (base != kFree && base != kGone && !(s & kStopped)) ++n;
    }
    return n;
}

void RoutineScheduler::cancel(std::uint32_t slot) {
    if (isRunning(slot)) {  // its frame is on the stack
        state_[slot] |= kStopped;
        if (slot == runningSlot()) signal().flags |= Signal::kStopped;
        return;
    }
    if ((state_[slot] & kBase) == kTimed) {
        --timed_;
        end(slot);  // its heap entry goes stale
        return;
    }
    if (at_[slot] != kNone) ready_[at_[slot]] = standIn();  // the walk finds the slot gone and frees it
    finish(slot);                                     // a pending entry frees it at the frame's start
}

// Destroys the frame, running its destructors. The slot stays taken until the caller frees it.
void RoutineScheduler::finish(std::uint32_t slot) {
    const Routine::Handle handle = slots_[slot].handle;
    Component* owner = slots_[slot].owner;
    slots_[slot].handle = {};
    state_[slot] = kGone;
    if (owner->routineCount_ > 0) --owner->routineCount_;
    handle.destroy();
}

void RoutineScheduler::end(std::uint32_t slot) {
    finish(slot);
    freeSlot(slot);
}

// ------------------------------------------------------------------------------------ steps

// After a step: records what the routine waits for next. True if it stays in the ready list
// (one frame, a condition); false if it went to sleep or ended (its slot then freed).
bool RoutineScheduler::settle(std::uint32_t slot) {
    const Signal s = signal();
    signal().flags = 0;
    const auto kind = static_cast<WaitKind>(s.flags & Signal::kKindMask);
    if (kind == WaitKind::Ended) {
        if (std::exception_ptr fault = std::exchange(routine_pool::lastFault(), nullptr)) {
            faultBoundary([&] { return routineWhere(*slots_[slot].owner, slots_[slot].name); },
                          [&] { std::rethrow_exception(fault); });
        }
        end(slot);
        return false;
    }
    if (state_[slot] & kStopped) {
        end(slot);
        return false;
    }
    switch (kind) {
        case WaitKind::ScaledSeconds:
        case WaitKind::RealSeconds: {
            const bool real = kind == WaitKind::RealSeconds;
            const double now = real ? time_.realTime : time_.time;
            state_[slot] = kTimed;
            ++timed_;
            newSleepers_.push_back({now + std::max(s.seconds, 0.0), slots_[slot].seq, slot, real});
            return false;
        }
        case WaitKind::Condition:
            if (!s.condition || !*s.condition) {
                Log::warning("Routine " + routineWhere(*slots_[slot].owner, slots_[slot].name) +
                             " waits on an empty condition; treated as true");
                state_[slot] = kReady;
            } else {
                slots_[slot].condition = s.condition;
                state_[slot] = kCondition;
            }
            return true;
        default:  // one frame
            state_[slot] = kReady;
            return true;
    }
}

// The ready list entry at `at` after a step that signalled something, or after its stand-in ran: a
// condition to test, or an ended routine's leftover. True if the entry stays; its handle is then
// set for what the routine waits for.
bool RoutineScheduler::attend(std::size_t at, bool standInRan) {
    const bool resumed = !standInRan;
    const std::uint32_t slot = readySlot_[at];
    running_ = slot;  // this slow path knows the slot
    runningAt_ = kNone;
    bool stays = true;
    if (resumed) {
        stays = settle(slot);
    } else if ((state_[slot] & kBase) == kGone) {
        freeSlot(slot);
        stays = false;
    } else {
        // The test counts as a running step: it may stop this routine, whose frame holds the
        // condition, and must not pull it away from under itself.
        const std::function<bool()>& condition = *slots_[slot].condition;
        bool met = false;
        const bool faulted = !faultBoundary(
            [&] { return routineWhere(*slots_[slot].owner, slots_[slot].name); }, [&] { met = condition(); });
        signal().flags = 0;  // a stop during the test is in the state too
        if (faulted || (state_[slot] & kStopped)) {
            end(slot);
            stays = false;
        } else if (met) {
            state_[slot] = kReady;
            slots_[slot].handle.resume();
            stays = settle(slot);
        }
    }
    running_ = kNone;
    if (!stays) {
        if (state_[slot] != kFree) at_[slot] = kNone;  // asleep
        return false;
    }
    ready_[at] = state_[slot] == kReady ? slots_[slot].handle : standIn();
    return true;
}

// ------------------------------------------------------------------------------------ frames

void RoutineScheduler::beginFrame() {
    if (passDepth_ > 0) return;  // a frame run from inside a routine: this pass is not over
    for (const std::uint32_t slot : pending_) {
        const std::uint8_t state = state_[slot];
        if (state == kGone) {
            freeSlot(slot);
            continue;
        }
        at_[slot] = static_cast<std::uint32_t>(ready_.size());
        ready_.push_back(state == kReady ? slots_[slot].handle : standIn());
        readySlot_.push_back(slot);
    }
    pending_.clear();
    for (const Sleeper& s : newSleepers_) (s.real ? realWheel_ : scaledWheel_).add(s);
    newSleepers_.clear();
    // Stopped sleepers leave stale wheel entries; sweep once they outnumber the live ones.
    if (scaledWheel_.size() + realWheel_.size() > 2 * timed_ + 64) dropStaleSleepers();
}

bool RoutineScheduler::valid(const Sleeper& s) const {
    return state_[s.slot] == kTimed && slots_[s.slot].seq == s.seq;
}

void RoutineScheduler::dropStaleSleepers() {
    for (TimerWheel<Sleeper>* wheel : {&scaledWheel_, &realWheel_})
        wheel->eraseIf([this](const Sleeper& s) { return !valid(s); });
}

// Moves the sleepers that are due into the ready list, at their place in start order.
void RoutineScheduler::mergeDue() {
    due_.clear();
    scaledWheel_.takeDue(time_.time + kTimeEpsilon, due_);
    realWheel_.takeDue(time_.realTime + kTimeEpsilon, due_);
    if (due_.empty()) return;
    // In start order; the stale ones (their routine ended) are dropped on the way, so each
    // routine's state is read in that order, once.
    std::sort(due_.begin(), due_.end(), [](const Sleeper& a, const Sleeper& b) { return a.seq < b.seq; });
    std::erase_if(due_, [this](const Sleeper& s) { return !valid(s); });
    if (due_.empty()) return;
    nextReady_.clear();
    nextReadySlot_.clear();
    const std::size_t n = ready_.size(), m = due_.size();
    auto place = [this](std::uint32_t slot, Routine::Handle handle) {
        at_[slot] = static_cast<std::uint32_t>(nextReady_.size());
        nextReady_.push_back(handle);
        nextReadySlot_.push_back(slot);
    };
    for (std::size_t i = 0, j = 0; i < n || j < m;) {
        if (j < m && (i == n || due_[j].seq < slots_[readySlot_[i]].seq)) {
            const std::uint32_t slot = due_[j++].slot;
            --timed_;
            state_[slot] = kReady;
            place(slot, slots_[slot].handle);
        } else {
            const std::uint32_t slot = readySlot_[i];
            if (state_[slot] == kGone) freeSlot(slot);
            else place(slot, ready_[i]);
            ++i;
        }
    }
    ready_.swap(nextReady_);
    readySlot_.swap(nextReadySlot_);
}

void RoutineScheduler::resumeDue() {
    if (passDepth_ > 0) return;  // see beginFrame
    ++passDepth_;
    const Signal saved = signal();  // a frame may be run from another world's routine
    signal().flags = 0;
    mergeDue();
    pass();
    running_ = kNone;
    runningAt_ = kNone;
    signal() = saved;
    --passDepth_;
}

// Walks the ready list in start order. Until an entry leaves the list nothing moves, and the
// loop is the bare resume loop plus a store of the running position and one load and branch
// after the resume. From the first entry that leaves, the kept ones move down as they are
// reached.
void RoutineScheduler::pass() {
    Routine::Handle* const handles = ready_.data();
    const std::size_t n = ready_.size();
    std::size_t i = 0;
    for (; i < n; ++i) {
        runningAt_ = static_cast<std::uint32_t>(i);
        handles[i].resume();
        if (!signal().flags) [[likely]] continue;
        if (!attend(i, tookStandIn())) break;
    }
    if (i == n) return;
    std::uint32_t* const slots = readySlot_.data();
    std::size_t out = i;
    for (++i; i < n; ++i) {
        const std::uint32_t slot = slots[i];
        const Routine::Handle h = handles[i];
        handles[out] = h;
        slots[out] = slot;
        at_[slot] = static_cast<std::uint32_t>(out);
        runningAt_ = static_cast<std::uint32_t>(out);
        h.resume();
        runningAt_ = kNone;
        if (!signal().flags || attend(out, tookStandIn())) ++out;
    }
    ready_.resize(out);
    readySlot_.resize(out);
}

// After a resume that signalled: false if it was a routine's step (the signal is its to settle),
// true if it was the stand-in of a condition wait or an ended routine (the signal is cleared).
bool RoutineScheduler::tookStandIn() {
    if (signal().flags != Signal::kStandIn) return false;
    signal().flags = 0;
    return true;
}

void RoutineScheduler::compact() {
    if (passDepth_ > 0) return;  // the pass compacts as it goes
    std::size_t out = 0;
    for (std::size_t i = 0; i < ready_.size(); ++i) {
        const std::uint32_t slot = readySlot_[i];
        if (state_[slot] == kGone) {
            freeSlot(slot);
            continue;
        }
        ready_[out] = ready_[i];
        readySlot_[out] = slot;
        at_[slot] = static_cast<std::uint32_t>(out++);
    }
    ready_.resize(out);
    readySlot_.resize(out);
    std::erase_if(pending_, [this](std::uint32_t slot) {
        if (state_[slot] != kGone) return false;
        freeSlot(slot);
        return true;
    });
    dropStaleSleepers();
}

}  // namespace bg
