#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

namespace bg {

// Clamps to 0..1 for volumes and fill amounts; NaN, which std::clamp lets through, becomes 0.
inline float clampUnit(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// A float holds it without overflowing to infinity.
inline bool fitsFloat(double v) { return std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()); }

}  // namespace bg
