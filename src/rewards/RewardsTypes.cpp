#include "rewards/RewardsTypes.h"

#include "core/content/ContentCheck.h"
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

namespace {
void checkRewardsContent(ContentCheck& check) {
    check.raises("RewardVideoAdCaller", "CallRewardedVideo", {"OnWatchVideoFailed"});
    check.raises("RewardVideoAdCaller", "VideoWatches", {"OnWatchVideoSuccess"});
    check.raises("RewardVideoAdCaller", "RewardedVideoFailed", {"OnWatchVideoFailed"});
    RewardBox::checkContent(check);
}
}  // namespace

RunModule rewardsModule() { return {"rewards", registerRewardsTypes, nullptr, checkRewardsContent}; }

}  // namespace bg
