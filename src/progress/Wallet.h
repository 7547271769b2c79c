#pragma once
// Arithmetic on the coin and gem counters.
//
// The counters are plain signed 32-bit integers and are not clamped at zero (spending paths check
// the balance before they deduct). Rewards are added with saturatingAdd so that a huge balance
// stops at the int limits instead of overflowing, which would be undefined behaviour.
#include <limits>

namespace bg {

// a + b, clamped to [INT_MIN, INT_MAX]. Never clamps at 0: a negative result stays negative.
constexpr int saturatingAdd(int a, int b) noexcept {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // Overflow is only possible when both operands have the same sign.
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace bg
