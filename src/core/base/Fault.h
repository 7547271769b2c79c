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

// Runs `call` as a fault boundary: a std::exception escaping it is logged at error level as
// "Fault in <where>: <what>" and swallowed. Returns false if the call faulted.
template <class F>
bool faultBoundary(std::string_view where, F&& call);

void logFault(std::string_view where, std::string_view what);

template <class F>
bool faultBoundary(std::string_view where, F&& call) {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        logFault(where, e.what());
        return false;
    }
}

}  // namespace bg
