#include "rewards/RewardVideoAdCaller.h"

#include <exception>
#include <string>

#include "core/SceneObject.h"
#include "core/Services.h"
#include "core/base/Log.h"
#include "rewards/WatchRewardedVideoAd.h"

namespace bg {

void RewardVideoAdCaller::CallRewardedVideo() {
    try {
        if (Services::network().reachability() == Reachability::NotReachable) {
            Log::info("No, Network Available");
            OnWatchVideoFailed.invoke();
            return;
        }
        WatchRewardedVideoAd::callBackObject = &object();
        WatchRewardedVideoAd::instance->CallRewardedAd();
    } catch (const std::exception& e) {
        Log::error(std::string("RewardVideoAdCaller.CallRewardedVideo: ") + e.what());
    }
}

void RewardVideoAdCaller::VideoWatches() {
    try {
        OnWatchVideoSuccess.invoke();
        if (RewardInteger == 0) Log::info("Set rewarded here for index 0");
    } catch (const std::exception& e) {
        Log::error(std::string("RewardVideoAdCaller.VideoWatches: ") + e.what());
    }
}

void RewardVideoAdCaller::RewardedVideoFailed() { OnWatchVideoFailed.invoke(); }

void RewardVideoAdCaller::describe(TypeBuilder<RewardVideoAdCaller>& t) {
    t.field("RewardInteger", &RewardVideoAdCaller::RewardInteger);
    t.field("OnWatchVideoSuccess", &RewardVideoAdCaller::OnWatchVideoSuccess);
    t.field("OnWatchVideoFailed", &RewardVideoAdCaller::OnWatchVideoFailed);
    t.op("CallRewardedVideo", &RewardVideoAdCaller::CallRewardedVideo);
    // Receivers of the outcome messages (VideoWatches is not for buttons, but messages need it).
    t.op("VideoWatches", &RewardVideoAdCaller::VideoWatches);
    t.op("RewardedVideoFailed", &RewardVideoAdCaller::RewardedVideoFailed);
}

}  // namespace bg
