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

bool later(const auto& a, const auto& b) { return a.deadline > b.deadline; }

}  // namespace

RoutineScheduler::~RoutineScheduler() {
    // The world ends every routine with its owner; any left (a world torn down mid-pass) go here,
    // without touching owners that may be gone.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const std::uint8_t base = state_[i] & kBase;
        if (base != kFree && base != kGone && slots_[i].handle && !(state_[i] & (kNested | kStopped)) &&
            static_cast<std::uint32_t>(i) != running_)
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
    slots_.emplace_back();
    return static_cast<std::uint32_t>(slots_.size() - 1);
}

void RoutineScheduler::freeSlot(std::uint32_t slot) {
    state_[slot] = kFree;
    freeSlots_.push_back(slot);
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
    const std::uint32_t outer = running_;
    if (outer != kNone) state_[outer] |= kNested;
    running_ = slot;
    handle.resume();
    if (settle(slot)) pending_.push_back({handle, slot});
    running_ = outer;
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
    if (slot == running_ || (state_[slot] & kNested)) {  // its frame is on the stack
        state_[slot] |= kStopped;
        if (slot == running_) signal().flags |= Signal::kStopped;
        return;
    }
    if ((state_[slot] & kBase) == kTimed) {
        --timed_;
        end(slot);  // its heap entry goes stale
    } else {
        finish(slot);  // its ready or pending entry frees the slot
    }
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

void RoutineScheduler::logFault(std::uint32_t slot, const char* what) const {
    bg::logFault(routineWhere(*slots_[slot].owner, slots_[slot].name), what);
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
            try {
                std::rethrow_exception(fault);
            } catch (const std::exception& ex) {
                logFault(slot, ex.what());
            } catch (...) {
                logFault(slot, "unknown error");
            }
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

// An entry of the ready list that is not simply ready: a condition to test, or an ended
// routine's leftover. True if the entry stays.
bool RoutineScheduler::visit(std::uint32_t slot, std::uint8_t state) {
    if (state == kCondition) {
        // The test counts as a running step: it may stop this routine, whose frame holds the
        // condition, and must not pull it away from under itself.
        running_ = slot;
        const std::function<bool()>& condition = *slots_[slot].condition;
        bool met = false, faulted = false;
        try {
            met = condition();
        } catch (const std::exception& ex) {
            faulted = true;
            logFault(slot, ex.what());
        } catch (...) {
            faulted = true;
            logFault(slot, "unknown error");
        }
        signal().flags = 0;  // a stop during the test is in the state too
        if (faulted || (state_[slot] & kStopped)) {
            end(slot);
            return false;
        }
        if (!met) return true;
        state_[slot] = kReady;
        slots_[slot].handle.resume();
        return settle(slot);
    }
    if ((state & kBase) == kGone) freeSlot(slot);
    return false;
}

// ------------------------------------------------------------------------------------ frames

void RoutineScheduler::beginFrame() {
    if (passDepth_ > 0) return;  // a frame run from inside a routine: this pass is not over
    if (!pending_.empty()) {
        ready_.insert(ready_.end(), pending_.begin(), pending_.end());
        pending_.clear();
    }
    for (const Sleeper& s : newSleepers_) {
        std::vector<Sleeper>& heap = s.real ? realHeap_ : scaledHeap_;
        heap.push_back(s);
        std::push_heap(heap.begin(), heap.end(), later<Sleeper, Sleeper>);
    }
    newSleepers_.clear();
    // Stopped sleepers leave stale heap entries; sweep once they outnumber the live ones.
    if (scaledHeap_.size() + realHeap_.size() > 2 * timed_ + 64) dropStaleSleepers();
}

bool RoutineScheduler::valid(const Sleeper& s) const {
    return state_[s.slot] == kTimed && slots_[s.slot].seq == s.seq;
}

void RoutineScheduler::dropStaleSleepers() {
    for (std::vector<Sleeper>* heap : {&scaledHeap_, &realHeap_}) {
        std::erase_if(*heap, [this](const Sleeper& s) { return !valid(s); });
        std::make_heap(heap->begin(), heap->end(), later<Sleeper, Sleeper>);
    }
}

void RoutineScheduler::collectDue() {
    due_.clear();
    auto take = [this](std::vector<Sleeper>& heap, double now) {
        while (!heap.empty() && now + kTimeEpsilon >= heap.front().deadline) {
            std::pop_heap(heap.begin(), heap.end(), later<Sleeper, Sleeper>);
            if (valid(heap.back())) due_.push_back(heap.back());
            heap.pop_back();
        }
    };
    take(scaledHeap_, time_.time);
    take(realHeap_, time_.realTime);
    if (due_.size() > 1)
        std::sort(due_.begin(), due_.end(), [](const Sleeper& a, const Sleeper& b) { return a.seq < b.seq; });
}

void RoutineScheduler::resumeDue() {
    if (passDepth_ > 0) return;  // see beginFrame
    ++passDepth_;
    const Signal saved = signal();  // a frame may be run from another world's routine
    signal().flags = 0;
    collectDue();
    if (due_.empty()) passInPlace();
    else passMerged();
    running_ = kNone;
    signal() = saved;
    --passDepth_;
}

// The common pass: no sleeper is due, so the ready list is compacted in place as it is walked.
void RoutineScheduler::passInPlace() {
    Entry* const entries = ready_.data();
    const std::size_t n = ready_.size();
    std::size_t out = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Entry e = entries[i];
        const std::uint8_t state = state_[e.slot];
        if (state == kReady) [[likely]] {
            running_ = e.slot;
            e.handle.resume();
            if (signal().flags) [[unlikely]] {
                if (!settle(e.slot)) continue;
            }
        } else if (!visit(e.slot, state)) {
            continue;
        }
        entries[out++] = e;
    }
    ready_.resize(out);
}

// Due sleepers join the walk by start order; the next ready list is built beside the old one.
void RoutineScheduler::passMerged() {
    scratch_.clear();
    scratch_.reserve(ready_.size() + due_.size());
    const std::size_t n = ready_.size(), m = due_.size();
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (j < m && (i == n || due_[j].seq < slots_[ready_[i].slot].seq)) {
            const Sleeper d = due_[j++];
            if (!valid(d)) continue;  // stopped earlier in this pass
            --timed_;
            state_[d.slot] = kReady;
            const Routine::Handle handle = slots_[d.slot].handle;
            running_ = d.slot;
            handle.resume();
            if (settle(d.slot)) scratch_.push_back({handle, d.slot});
            continue;
        }
        const Entry e = ready_[i++];
        const std::uint8_t state = state_[e.slot];
        if (state == kReady) {
            running_ = e.slot;
            e.handle.resume();
            if (signal().flags && !settle(e.slot)) continue;
        } else if (!visit(e.slot, state)) {
            continue;
        }
        scratch_.push_back(e);
    }
    ready_.swap(scratch_);
}

void RoutineScheduler::compact() {
    if (passDepth_ > 0) return;  // the pass compacts as it goes
    for (std::vector<Entry>* list : {&ready_, &pending_}) {
        std::erase_if(*list, [this](const Entry& e) {
            if ((state_[e.slot] & kBase) != kGone) return false;
            freeSlot(e.slot);
            return true;
        });
    }
    dropStaleSleepers();
}

}  // namespace bg
