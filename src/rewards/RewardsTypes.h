#pragma once

namespace bg {

// Registers the components of the reward box and rewarded-video requests for scene files.
void registerRewardsTypes();

}  // namespace bg
