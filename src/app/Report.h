#pragma once
// `babygame report`: what a data folder's analytics log says about play. Per level: how often it
// was chosen, completed and failed (by cause); and how often each ad event happened.
#include <ostream>
#include <string>

namespace bg {

enum class ReportFormat { Table, Json };

// Reads DIR/analytics.jsonl. Lines that are not an event are skipped, each named on `err` with its
// line number. kPassed, or kBadInput when the log cannot be read.
int runReport(const std::string& dataDir, ReportFormat format, std::ostream& out, std::ostream& err);

}  // namespace bg
