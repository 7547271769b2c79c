#include "analytics/CustomAnalytics.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

#include "analytics/AnalyticsSdk.h"
#include "core/base/Log.h"

namespace bg {
namespace {

std::string spacesToUnderscores(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c == ' ') c = '_';
    }
    return result;
}

std::string demangle(const char* mangled) {
    if (!mangled) return "unknown exception";
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

// Must be called from inside a catch block: describes the exception being handled.
std::string describeCurrentException(std::string_view operation) {
    std::string description;
    try {
        throw;
    } catch (const std::exception& e) {
        description = demangle(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        description = demangle(type ? type->name() : nullptr) + ": not a standard exception, no message";
    }
    description += " (in CustomAnalytics::";
    description += operation;
    description += ")";
    return description;
}

// Runs `send`, which calls the SDK and then logs; on any failure logs the one error line instead.
template <class Send>
void guarded(std::string_view operation, Send&& send) noexcept {
    try {
        send();
    } catch (...) {
        try {
            Log::info("Analytics: Error in Analytics: " + describeCurrentException(operation));
        } catch (...) {
            // Out of memory while reporting: there is nothing left to tell, and the caller must go on.
        }
    }
}

}  // namespace

void CustomAnalytics::logLevelStarted(std::string_view level, std::string_view levelNo) noexcept {
    guarded("logLevelStarted", [&] {
        std::string event = "level_started_";
        event.append(level).append("_").append(levelNo);
        AnalyticsSdk::current().logEvent(event);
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
        const std::string event = "level_failed_" + spacesToUnderscores(level) + "_" + std::string(levelNo);
        AnalyticsSdk::current().logEvent(event);
        Log::info("Analytics: " + event);
    });
}

void CustomAnalytics::logLevelCompleted(std::string_view level, std::string_view levelNo) noexcept {
    guarded("logLevelCompleted", [&] {
        const std::string event = "level_completed_" + spacesToUnderscores(level) + "_" + std::string(levelNo);
        AnalyticsSdk::current().logEvent(event);
        Log::info("Analytics: " + event);
    });
}

void CustomAnalytics::logDesignEvent(std::string_view eventName) noexcept {
    guarded("logDesignEvent", [&] {
        const std::string event = spacesToUnderscores(eventName);
        AnalyticsSdk::current().logEvent(event);
        Log::info("Analytics: " + event);
    });
}

}  // namespace bg
