#include "ads/InternetChecker.h"

#include "core/Services.h"
#include "core/SingleInstance.h"
#include "core/base/Log.h"

namespace bg {

void InternetChecker::beforeFirstFrame() {
    claimSingleInstance(instance, *this, {InstanceRule::LastWins, /*keepAcrossLoads=*/true});
}

void InternetChecker::update() { CheckInternetConn(); }

void InternetChecker::CheckInternetConn() {
    SceneObject* panel = internetPanel.get();
    if (!panel) {
        // Said once: the check runs every frame.
        if (!reportedNoPanel_) Log::error("InternetChecker on " + object().path() + ": internetPanel is not set");
        reportedNoPanel_ = true;
        return;
    }
    panel->setActive(Services::network().reachability() == Reachability::NotReachable);
}

void InternetChecker::describe(TypeBuilder<InternetChecker>& t) {
    t.field("internetPanel", &InternetChecker::internetPanel);
    t.op("CheckInternetConn", &InternetChecker::CheckInternetConn);
}

}  // namespace bg
