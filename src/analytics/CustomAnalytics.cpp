#include "analytics/CustomAnalytics.h"

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

#include "analytics/AnalyticsSdk.h"
#include "analytics/EventNames.h"
#include "core/base/Fault.h"
#include "core/base/Log.h"

namespace bg {
namespace {

// Hands the event to the SDK unless the player declined collection.
void send(std::string_view event) {
    AnalyticsSdk& sdk = AnalyticsSdk::current();
    if (sdk.collectionEnabled()) sdk.logEvent(event);
}

// The one line a failed send logs, inside the boundary's handler.
void reportFailure(std::string_view operation) {
    std::string description = currentFaultType() + ": ";
    description += currentFaultIsStandard() ? currentFaultMessage() : "not a standard exception, no message";
    description += " (in CustomAnalytics::";
    description += operation;
    description += ")";
    Log::info("Analytics: Error in Analytics: " + description);
}

// Runs `send`, which calls the SDK and then logs; on any failure logs the one error line instead.
template <class Send>
void guarded(std::string_view operation, Send&& send) noexcept {
    faultBoundaryWith([&] { reportFailure(operation); }, send);
}

}  // namespace

void CustomAnalytics::logLevelStarted(std::string_view level, std::string_view levelNo) noexcept {
    guarded("logLevelStarted", [&] {
        send(event_names::levelStarted(level, levelNo));
        std::string first = "Analytics: level_started";
        first.append(level).append("_").append(levelNo);
        Log::info(first);
        std::string second = "Analytics: logLevelStarted:";
        second.append(level).append(":").append(levelNo);
        Log::info(second);
    });
}

void CustomAnalytics::logLevelFailed(std::string_view level, std::string_view levelNo) noexcept {
    guarded("logLevelFailed", [&] {
        const std::string event = event_names::levelFailed(level, levelNo);
        send(event);
        Log::info("Analytics: " + event);
    });
}

void CustomAnalytics::logLevelCompleted(std::string_view level, std::string_view levelNo) noexcept {
    guarded("logLevelCompleted", [&] {
        const std::string event = event_names::levelCompleted(level, levelNo);
        send(event);
        Log::info("Analytics: " + event);
    });
}

void CustomAnalytics::logDesignEvent(std::string_view eventName) noexcept {
    guarded("logDesignEvent", [&] {
        const std::string event = event_names::designEvent(eventName);
        send(event);
        Log::info("Analytics: " + event);
    });
}

}  // namespace bg
