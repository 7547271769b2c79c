#include "rewards/WatchRewardedVideoAd.h"

#include <exception>
#include <string>
#include <utility>

#include "ads/CheckInternetConnectivity.h"
#include "ads/InitializeAdNetwork.h"
#include "core/SingleInstance.h"
#include "core/base/Fault.h"
#include "core/base/Log.h"

namespace bg {
namespace {

void sendFailed() {
    if (SceneObject* requester = WatchRewardedVideoAd::callBackObject.get();
        requester && !requester->destroyRequested())
        requester->sendMessage("RewardedVideoFailed");
}

template <class F>
void guarded(const char* operation, F&& step) {
    faultBoundaryWith([&] { Log::error(std::string("WatchRewardedVideoAd.") + operation + ": " + currentFaultMessage()); },
                      std::forward<F>(step));
}

}  // namespace

void WatchRewardedVideoAd::beforeFirstFrame() {
    claimSingleInstance(instance, *this, {InstanceRule::LastWins, /*keepAcrossLoads=*/false});
}

void WatchRewardedVideoAd::CallRewardedAd() {
    guarded("CallRewardedAd", [this] {
        if (Services::network().reachability() == Reachability::NotReachable) {
            sendFailed();
            return;
        }
        // The broker may be gone by the time the check answers.
        Weak<WatchRewardedVideoAd> self(this);
        CheckInternetConnectivity::_instance->CheckInternetConnection(
            [self](bool success, const std::shared_ptr<Ping>& ping) {
                if (WatchRewardedVideoAd* broker = self.get()) broker->InternetResponce(success, ping);
            });
    });
}

void WatchRewardedVideoAd::InternetResponce(bool success, const std::shared_ptr<Ping>&) {
    if (success) CallNetworkRewardedAd();
    else sendFailed();
}

void WatchRewardedVideoAd::CallNetworkRewardedAd() {
    guarded("CallNetworkRewardedAd", [] {
        InitializeAdNetwork& network = *InitializeAdNetwork::instance;
        if (network.HasNetworkRewarded()) network.ShowNetworkRewarded();
        else sendFailed();
    });
}

void WatchRewardedVideoAd::describe(TypeBuilder<WatchRewardedVideoAd>& t) {
    t.field("rewardedAdsSequence", &WatchRewardedVideoAd::rewardedAdsSequence);
    t.op("CallRewardedAd", &WatchRewardedVideoAd::CallRewardedAd);
    t.op("CallNetworkRewardedAd", &WatchRewardedVideoAd::CallNetworkRewardedAd);
}

}  // namespace bg
