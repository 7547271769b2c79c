#include "ads/AdsInitilizer.h"

#include "ads/InitializeAdNetwork.h"
#include "core/Services.h"
#include "core/base/Log.h"

namespace bg {

// One start-up at a time: consent given and consent found (the policy panel and the splash both
// report it on a later launch) must not start the network twice.
void AdsInitilizer::CallAdsNow() {
    if (runningRoutines() > 0) return;
    startRoutine(CallAds(), "CallAds");
}

Routine AdsInitilizer::CallAds() {
    co_await wait::realSeconds(1.0);
    if (Services::network().reachability() != Reachability::NotReachable) {
        InitlizeAdNetworks();
        co_return;
    }
    co_await wait::realSeconds(30.0);
    startRoutine(CallAds(), "CallAds");
}

void AdsInitilizer::InitlizeAdNetworks() {
    if (InitializeAdNetwork* b = InitializeAdNetwork::instance.get()) b->CallAds();
    else Log::error("AdsInitilizer: the network is reachable but there is no InitializeAdNetwork to start");
}

void AdsInitilizer::describe(TypeBuilder<AdsInitilizer>& t) { t.op("CallAdsNow", &AdsInitilizer::CallAdsNow); }

}  // namespace bg
