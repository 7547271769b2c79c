#include "rewards/RewardsTypes.h"

#include "core/content/Reflect.h"
#include "rewards/RewardBox.h"

namespace bg {

void registerRewardsTypes() { registerType<RewardBox>("RewardBox"); }

}  // namespace bg
