#pragma once
// `babygame report`: what a data folder's analytics log says about play. Per level: how often it
// was chosen, completed and failed (by cause); and how often each ad event happened.
#include <ostream>
#include <string>

namespace bg {

enum class ReportFormat { Table, Json };

// Reads DIR's analytics log, its older file first (analytics/AnalyticsLog.h), streamed in bounded
// memory. Lines that are not an event are skipped, each named on `err` with its line number; names
// in the table are escaped like the log's. kPassed, or kBadInput when the log cannot be read (no
// file, or one that is not a regular file).
int runReport(const std::string& dataDir, ReportFormat format, std::ostream& out, std::ostream& err);

}  // namespace bg
