#pragma once
// AdsInitilizer: starts the ad network bootstrap once the device reports a reachable network.
//
// CallAdsNow starts a routine that waits 1 real second and tests reachability: if reachable it
// calls the bootstrap's CallAds and ends; otherwise it waits 30 real seconds and starts a fresh
// routine. So the tests fall 1 s after CallAdsNow and then every 31 s, with no limit, and go on
// while the game is paused. The routine ends with the component. A CallAdsNow while a start-up
// routine is waiting does nothing.
#include "core/Component.h"
#include "core/content/Reflect.h"

namespace bg {

class AdsInitilizer : public Component {
public:
    void CallAdsNow();

    static void describe(TypeBuilder<AdsInitilizer>& t);

private:
    Routine CallAds();
    void InitlizeAdNetworks();
};

}  // namespace bg
