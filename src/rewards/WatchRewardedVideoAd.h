#pragma once
// The rewarded-video request path of reward buttons.
//
// RewardVideoAdCaller (on the button): CallRewardedVideo fails at once with "No, Network
// Available" when the device reports no network; otherwise it makes its own object the requester
// (`WatchRewardedVideoAd::callBackObject`) and asks the broker.
//
// WatchRewardedVideoAd (the broker): with a network reported it runs the connectivity check
// (CheckInternetConnectivity::_instance), and on success asks the ad bootstrap to show a rewarded
// video when one is available. The outcome reaches the requester as a message by name:
// "VideoWatches" (sent by the bootstrap when the SDK reports the reward earned) or
// "RewardedVideoFailed" (no network, ping failed or too slow, no video available). A busy check, a
// failed show and a video left early end with no message at all. Messages go to the *last*
// requester, and only while its object exists.
//
// Each public step catches any failure inside it (a missing broker, checker or bootstrap) and logs
// it; no message is sent and no event is raised for that failure.
#include "core/Component.h"
#include "core/Event.h"
#include "core/Handle.h"
#include "core/Services.h"
#include "core/content/Reflect.h"

namespace bg {

class WatchRewardedVideoAd : public Component {
public:
    // The requester that receives the outcome; set before each request and never cleared. Defined
    // here, inline, so the ad bootstrap can read it without linking this folder.
    static inline Weak<SceneObject> callBackObject;
    static inline Weak<WatchRewardedVideoAd> instance;

    int rewardedAdsSequence = 0;

    void CallRewardedAd();
    void CallNetworkRewardedAd();

    void beforeFirstFrame() override;

    static void describe(TypeBuilder<WatchRewardedVideoAd>& t);

private:
    void InternetResponce(bool success, const std::shared_ptr<Ping>& ping);
};

}  // namespace bg
