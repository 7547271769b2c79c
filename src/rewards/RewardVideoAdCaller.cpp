#include "rewards/RewardVideoAdCaller.h"

#include <exception>
#include <string>
#include <utility>

#include "core/SceneObject.h"
#include "core/Services.h"
#include "core/base/Fault.h"
#include "core/base/Log.h"
#include "rewards/WatchRewardedVideoAd.h"

namespace bg {

namespace {

// A fault inside ends the operation with the caller's own log line; the scene goes on.
template <class F>
void guarded(const char* operation, F&& step) {
    faultBoundaryWith([&] { Log::error(std::string("RewardVideoAdCaller.") + operation + ": " + currentFaultMessage()); },
                      std::forward<F>(step));
}

}  // namespace

void RewardVideoAdCaller::CallRewardedVideo() {
    guarded("CallRewardedVideo", [this] {
        if (Services::network().reachability() == Reachability::NotReachable) {
            Log::info("No, Network Available");
            OnWatchVideoFailed.invoke();
            return;
        }
        WatchRewardedVideoAd::callBackObject = &object();
        WatchRewardedVideoAd::instance->CallRewardedAd();
    });
}

void RewardVideoAdCaller::VideoWatches() {
    guarded("VideoWatches", [this] {
        OnWatchVideoSuccess.invoke();
        if (RewardInteger == 0) Log::info("Set rewarded here for index 0");
    });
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
