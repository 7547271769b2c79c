#pragma once

#include "core/Run.h"

namespace bg {

// The rewards module: its types and the reward box's content check.
RunModule rewardsModule();

// Registers the components of the reward box and rewarded-video requests for scene files.
void registerRewardsTypes();

}  // namespace bg
