#pragma once
// CustomAnalytics: the single path by which the game sends analytics events.
//
// Each operation builds an event name, hands it to AnalyticsSdk::current().logEvent, and then writes
// info-level log line(s) describing what it sent:
//
//   operation          event sent                          log lines, in order
//   logLevelStarted    "level_started_" level "_" levelNo  "Analytics: level_started" level "_" levelNo
//                                                          "Analytics: logLevelStarted:" level ":" levelNo
//   logLevelFailed     "level_failed_" L "_" levelNo       "Analytics: " + the event
//   logLevelCompleted  "level_completed_" L "_" levelNo    "Analytics: " + the event
//   logDesignEvent     E                                   "Analytics: " + the event
//
// L and E are `level` and `eventName` with every space replaced by "_". logLevelStarted keeps its
// spaces (so "Play " sends "level_started_Play _"), and its first log line has no underscore after
// "level_started". levelNo is never altered. Names are not validated. The names are built by
// analytics/EventNames.h, which also reads them back.
//
// The log lines come after the SDK call, so they appear only when the call returned. Any failure
// (an SDK exception of any type) is caught: the one line logged is then
//   "Analytics: Error in Analytics: " <exception type>: <message> (in CustomAnalytics::<operation>)
// and the caller carries on. These operations never throw.
#include <string_view>

namespace bg {

class CustomAnalytics {
public:
    CustomAnalytics() = delete;

    static void logLevelStarted(std::string_view level, std::string_view levelNo) noexcept;
    static void logLevelFailed(std::string_view level, std::string_view levelNo) noexcept;
    static void logLevelCompleted(std::string_view level, std::string_view levelNo) noexcept;
    static void logDesignEvent(std::string_view eventName) noexcept;
};

}  // namespace bg
