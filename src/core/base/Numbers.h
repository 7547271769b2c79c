#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

namespace bg {

// Clamps to 0..1 for volumes and fill amounts; NaN, which std::clamp lets through, becomes 0.
inline float clampUnit(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// A float holds it without overflowing to infinity: it rounds to a finite float. That includes the
// values just above the largest float that round down to it, such as "3.4028235e+38", the shortest
// text that prints the largest float, so whatever the game prints it reads back. The bound is the
// largest float plus half a step there (2^128 - 2^103); at the bound itself rounding goes to even,
// which is infinity.
inline bool fitsFloat(double v) { return std::fabs(v) < 0x1.ffffffp127; }

// The float nearest to `v`, for a `v` that fitsFloat (no out-of-range conversion).
inline float toFloat(double v) {
    constexpr double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v, -largest, largest));
}

}  // namespace bg
