#pragma once
// CheckInternetConnectivity: answers "can the device reach the internet?" for the rewarded-video
// path, by pinging a fixed public address.
//
// CheckInternetConnection(callback) starts one check, unless one is running: then the request is
// dropped and its callback never called. A check polls the ping every 0.05 real seconds; each
// pass adds the frame's *scaled* delta time to `tempTime`, so a 1-second time-out lasts about 3
// real seconds at 60 frames per second, a hundred times longer at a time scale of 0.01, and at a
// time scale of 0 only a reply ends it. The check succeeds when it ended with `tempTime` below
// `timeOut` and a reply under 120 milliseconds (119 passes, 120 fails); the callback then gets
// the outcome and the ping.
//
// The first checker created becomes `_instance` (one whose object is gone counts as none); a
// later one does not replace it and is not destroyed either. It does not survive scene loads.
#include <functional>
#include <memory>
#include <string>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/Services.h"
#include "core/content/Reflect.h"

namespace bg {

class CheckInternetConnectivity : public Component {
public:
    using Callback = std::function<void(bool success, const std::shared_ptr<Ping>& ping)>;

    static inline Weak<CheckInternetConnectivity> _instance;

    // Editor-set.
    float timeOut = 1.0f;
    // The address pinged, a public DNS resolver's (scene content). Left empty, every check is
    // reported as an error and fails at its time-out.
    std::string address;

    float tempTime = 0.0f;
    bool busy = false;

    void CheckInternetConnection(Callback callback);

    void onCreate() override;

    static void describe(TypeBuilder<CheckInternetConnectivity>& t);

private:
    Routine StartPing(std::string address, Callback callback);
    void PingFinished(const std::shared_ptr<Ping>& ping, const Callback& callback);
};

}  // namespace bg
