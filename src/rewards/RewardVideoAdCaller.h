#pragma once
// RewardVideoAdCaller: a reward button's end of the rewarded-video path (see WatchRewardedVideoAd.h).
// "VideoWatches" raises OnWatchVideoSuccess (and, for reward 0, logs "Set rewarded here for index
// 0"); "RewardedVideoFailed" raises OnWatchVideoFailed.
#include "core/Component.h"
#include "core/Event.h"
#include "core/content/Reflect.h"

namespace bg {

class RewardVideoAdCaller : public Component {
public:
    // Editor-set.
    int RewardInteger = 0;
    Event OnWatchVideoSuccess;
    Event OnWatchVideoFailed;

    void CallRewardedVideo();
    void RewardedVideoFailed();

    static void describe(TypeBuilder<RewardVideoAdCaller>& t);

private:
    void VideoWatches();
};

}  // namespace bg
