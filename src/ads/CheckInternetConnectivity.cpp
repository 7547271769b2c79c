#include "ads/CheckInternetConnectivity.h"

#include <utility>

#include "core/SingleInstance.h"
#include "core/World.h"
#include "core/base/Log.h"

namespace bg {

void CheckInternetConnectivity::onCreate() {
    claimSingleInstance(_instance, *this, {InstanceRule::FirstWinsNewcomerStays});
}

void CheckInternetConnectivity::CheckInternetConnection(Callback callback) {
    if (busy) return;
    busy = true;
    if (address.empty()) Log::error("CheckInternetConnectivity on " + object().path() + ": no address to ping is set");
    startRoutine(StartPing(address, std::move(callback)), "StartPing");
}

Routine CheckInternetConnectivity::StartPing(std::string pingAddress, Callback callback) {
    std::shared_ptr<Ping> ping = Services::network().ping(pingAddress);
    while (!ping->isDone() && tempTime < timeOut) {
        tempTime += static_cast<float>(world().time().deltaTime);
        co_await wait::realSeconds(0.05);
    }
    PingFinished(ping, callback);
}

void CheckInternetConnectivity::PingFinished(const std::shared_ptr<Ping>& ping, const Callback& callback) {
    const bool success = tempTime < timeOut && ping->timeMs() < 120;
    busy = false;
    tempTime = 0.0f;
    if (callback) callback(success, ping);
}

void CheckInternetConnectivity::describe(TypeBuilder<CheckInternetConnectivity>& t) {
    t.field("timeOut", &CheckInternetConnectivity::timeOut);
    t.field("address", &CheckInternetConnectivity::address);
}

}  // namespace bg
