#pragma once
// Faults: errors the game raises on purpose when it meets something it cannot go on with inside
// one call (an empty reference used, an index past an array, a missing asset).
//
// Every lifecycle call, event invocation, message and routine step is a fault boundary: the world
// catches a fault there, logs it at error level with the object, component and operation, ends
// that call (a faulting routine ends) and the frame goes on. Nothing relies on undefined
// behaviour; checked access (`at`) raises a fault instead.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace bg {

class Fault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void raiseFault(std::string message);

// Bounds-checked element access that raises a fault naming what was indexed.
template <class Vec>
decltype(auto) at(Vec& values, long long index, std::string_view what = "array") {
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) {
        raiseFault("index " + std::to_string(index) + " is outside " + std::string(what) + " of length " +
                   std::to_string(values.size()));
    }
    return values[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------- the fault boundary
//
// Every place that calls game code (lifecycle hooks, world systems, routine steps and conditions,
// event calls and listeners, messages, trigger contacts, tween callbacks, the runner's calls,
// SDK callbacks) calls it through one of these two, so there is one policy: catch everything, a
// standard exception or not, log the fault with where it arose, end that call and go on.
//
// `faultBoundary(where, call)` logs "Fault in <where>: <what>" at error level ("unknown error"
// for a non-standard exception). `where` is a string, or a callable returning one, which is then
// only called when the call faults (the frame's hot paths pass one). Returns false if it faulted.
//
// `faultBoundaryWith(onFault, call)` is the same boundary with the caller's own report (a part
// whose log line is fixed, such as analytics): `onFault` runs inside the handler, where
// currentFaultType() and currentFaultMessage() describe the exception. A report that throws in
// turn (out of memory) is dropped: a boundary never lets anything out.
//
// `faultBoundaryEach(items, n, call, where)` is the boundary of a dispatch loop: call(*items[i])
// for each non-null items[i], i < n (indexed afresh each time, so the list may grow meanwhile),
// each call its own boundary as above (a fault is logged with where(item), ends that item's call,
// and the loop goes on with the next), at the cost of one handler set up per fault rather than
// one per call, which the frame's loops over every component notice.

// Inside a handler only: the exception's full demangled type, whether it derives from
// std::exception, and its message ("unknown error" for a non-standard exception).
std::string currentFaultType();
bool currentFaultIsStandard();
std::string currentFaultMessage();
// A readable C++ type name, without the game's namespace.
std::string demangledName(const std::type_info& type);

void logFault(std::string_view where, std::string_view what);

// Repeats of one fault at one place (the same "Fault in <where>: <what>" line): the first is
// logged, the rest only counted, so a fault raised every frame does not bury the log. Each world
// keeps a tally while it lives (the newest one alive counts); a fault outside any world is logged
// every time. Repeats are reported at most every kReportFrames frames, when the fault comes back:
//     Fault in <where>: <what> (599 more times, frames 1 to 600)
// and what is still uncounted at report() (a run's end) and at the tally's end, the same way.
// Distinct lines beyond kMostPlaces are logged every time, so memory stays bounded.
class FaultTally {
public:
    static constexpr long long kReportFrames = 600;  // ten seconds at 60 frames a second
    static constexpr std::size_t kMostPlaces = 1024;

    FaultTally();
    ~FaultTally();
    FaultTally(const FaultTally&) = delete;
    FaultTally& operator=(const FaultTally&) = delete;

    // Logs the repeats not yet reported, one line per place, in the order the places first faulted.
    void report();

private:
    struct Place;
    friend void logFault(std::string_view, std::string_view);
    // Logs `line` (a first fault, or a due report) or counts it.
    void note(std::string line);
    void reportLocked(std::size_t place);
    std::vector<Place> places_;
    std::vector<std::pair<std::string, std::size_t>> index_;  // sorted by line
};

template <class OnFault, class F>
bool faultBoundaryWith(OnFault&& onFault, F&& call) noexcept {
    try {
        call();
        return true;
    } catch (...) {
        try {
            onFault();
        } catch (...) {
        }
        return false;
    }
}

template <class Items, class Call, class Where>
void faultBoundaryEach(const Items& items, std::size_t n, Call&& call, Where&& where) noexcept {
    std::size_t i = 0;
    while (i < n) {
        std::remove_cvref_t<decltype(items[i])> item = nullptr;
        try {
            for (; i < n; ++i)
                if ((item = items[i])) call(*item);
            return;
        } catch (...) {
            try {
                logFault(where(*item), currentFaultMessage());
            } catch (...) {
            }
            ++i;
        }
    }
}

template <class Where, class F>
bool faultBoundary(Where&& where, F&& call) noexcept {
    return faultBoundaryWith(
        [&] {
            if constexpr (std::is_invocable_v<Where&>) logFault(where(), currentFaultMessage());
            else logFault(where, currentFaultMessage());
        },
        call);
}

}  // namespace bg
