#pragma once
#include <algorithm>
#include <cmath>

namespace bg {

// Clamps to 0..1 for volumes and fill amounts; NaN, which std::clamp lets through, becomes 0.
inline float clampUnit(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace bg
