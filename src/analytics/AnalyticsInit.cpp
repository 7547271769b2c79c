#include "analytics/AnalyticsInit.h"

#include <exception>
#include <string>

#include "analytics/AnalyticsSdk.h"
#include "core/base/Fault.h"
#include "core/base/Log.h"
#include "progress/PlayerSettings.h"

namespace bg {

void AnalyticsInit::reportCheck(int status) {
    if (status == kDependenciesAvailable) {
        Log::error("Analytics: the analytics SDK is ready to use");
        return;
    }
    Log::error("Analytics: the analytics SDK cannot be used");
    Log::error("Analytics: could not resolve all analytics SDK dependencies (status " + std::to_string(status) + ")");
}

void AnalyticsInit::onCreate() {
    // The privacy choice as it stands at start-up: a declined one sends no events this run.
    AnalyticsSdk::current().setCollectionEnabled(!settings::privacyDeclined());
    // Captures nothing: the callback may outlive this component and run on another thread.
    faultBoundaryWith(
        [] { Log::error("Analytics: the dependency check could not be started: " + currentFaultMessage()); },
        [] { AnalyticsSdk::current().checkDependencies([](int status) { reportCheck(status); }); });
}

}  // namespace bg
