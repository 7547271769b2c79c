#include "rewards/RewardsTypes.h"

#include "core/content/Reflect.h"
#include "rewards/RewardBox.h"
#include "rewards/RewardVideoAdCaller.h"
#include "rewards/WatchRewardedVideoAd.h"

namespace bg {

void registerRewardsTypes() {
    registerType<WatchRewardedVideoAd>("WatchRewardedVideoAd");
    registerType<RewardVideoAdCaller>("RewardVideoAdCaller");
    registerType<RewardBox>("RewardBox");
}

}  // namespace bg
