#include "app/Report.h"

#include <charconv>
#include <iomanip>
#include <map>
#include <optional>
#include <string_view>

#include "analytics/AnalyticsLog.h"
#include "analytics/EventNames.h"
#include "app/Runner.h"
#include "core/base/Files.h"
#include "core/base/Json.h"
#include "core/base/Printable.h"

namespace bg {
namespace {

// Names come from the file: past this many distinct ones, the rest are counted under one row so
// a hostile log cannot grow the report's memory with it.
constexpr std::size_t kMaxDistinctNames = 1000;
constexpr const char* kOtherNames = "(other names)";

struct LevelRow {
    long long chosen = 0;
    long long completed = 0;
    std::map<std::string, long long> failedBy;
    long long failed() const {
        long long n = 0;
        for (const auto& [cause, count] : failedBy) n += count;
        return n;
    }
};

struct Funnel {
    std::map<long long, LevelRow> levels;
    std::map<std::string, long long> adEvents;
    std::map<std::string, int> causes;  // every cause seen, for the table's columns
    long long events = 0;
};

bool levelNumber(std::string_view text, long long& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Counts one event, its name read as the analytics module writes it (analytics/EventNames.h);
// false for a level event whose name does not end in its level (it is not in the funnel, and the
// reader is told).
bool count(Funnel& f, std::string_view name) {
    ++f.events;
    long long level = 0;
    // Levels past the cap are left out of the rows (the total still counts them).
    auto row = [&](long long n) -> LevelRow* {
        if (f.levels.size() >= kMaxDistinctNames && !f.levels.count(n)) return nullptr;
        return &f.levels[n];
    };
    using Kind = event_names::LevelEvent::Kind;
    if (const std::optional<event_names::LevelEvent> event = event_names::readLevelEvent(name)) {
        if (!levelNumber(event->level, level)) return false;
        if (event->kind == Kind::Chosen) {
            if (LevelRow* r = row(level)) ++r->chosen;
        } else if (event->kind == Kind::Won) {
            if (LevelRow* r = row(level)) ++r->completed;
        } else {
            std::string cause(event->cause);
            if (f.causes.size() >= kMaxDistinctNames && !f.causes.count(cause)) cause = kOtherNames;
            if (f.levels.size() >= kMaxDistinctNames && !f.levels.count(level)) return true;
            ++f.levels[level].failedBy[cause];
            f.causes[cause] = 1;
        }
    } else if (event_names::isAdEvent(name)) {
        std::string key(name);
        if (f.adEvents.size() >= kMaxDistinctNames && !f.adEvents.count(key)) key = kOtherNames;
        ++f.adEvents[key];
    }
    return true;
}

void printTable(const Funnel& f, std::ostream& out) {
    std::vector<std::string> causes;
    for (const auto& [cause, _] : f.causes) causes.push_back(cause);
    out << std::left << std::setw(7) << "level" << std::right << std::setw(9) << "chosen" << std::setw(11)
        << "completed" << std::setw(8) << "failed";
    // Names come from the log: escaped as the log escapes them, so no control byte reaches the terminal.
    for (const std::string& c : causes) out << "  " << std::setw(10) << ("failed:" + printable(c));
    out << '\n';
    for (const auto& [level, row] : f.levels) {
        out << std::left << std::setw(7) << level << std::right << std::setw(9) << row.chosen << std::setw(11)
            << row.completed << std::setw(8) << row.failed();
        for (const std::string& c : causes) {
            auto it = row.failedBy.find(c);
            out << "  " << std::setw(std::max<int>(10, static_cast<int>(printable(c).size()) + 7))
                << (it == row.failedBy.end() ? 0 : it->second);
        }
        out << '\n';
    }
    if (f.levels.empty()) out << "(no level events)\n";
    out << '\n' << std::left << std::setw(40) << "ad event" << std::right << std::setw(8) << "count" << '\n';
    for (const auto& [name, n] : f.adEvents)
        out << std::left << std::setw(40) << printable(name) << std::right << std::setw(8) << n << '\n';
    if (f.adEvents.empty()) out << "(no ad events)\n";
    out << '\n' << f.events << (f.events == 1 ? " event\n" : " events\n");
}

void printJson(const Funnel& f, std::ostream& out) {
    ordered_json doc;
    doc["levels"] = ordered_json::array();
    for (const auto& [level, row] : f.levels) {
        ordered_json r;
        r["level"] = level;
        r["chosen"] = row.chosen;
        r["completed"] = row.completed;
        r["failed"] = row.failed();
        r["failedBy"] = ordered_json::object();
        for (const auto& [cause, n] : row.failedBy) r["failedBy"][cause] = n;
        doc["levels"].push_back(std::move(r));
    }
    doc["adEvents"] = ordered_json::object();
    for (const auto& [name, n] : f.adEvents) doc["adEvents"][name] = n;
    doc["events"] = f.events;
    out << doc.dump(2, ' ', false, ordered_json::error_handler_t::replace) << '\n';
}

}  // namespace

int runReport(const std::string& dataDir, ReportFormat format, std::ostream& out, std::ostream& err) {
    // The log's files oldest first, each streamed: memory stays bounded whatever their size.
    Funnel funnel;
    bool anyRead = false;
    long long unreadable = 0;
    for (const std::string& path : analytics_log::filesIn(dataDir)) {
        std::string error;
        const analytics_log::ReadStatus status = analytics_log::readLines(
            path,
            [&](std::size_t number, std::optional<std::string_view> line) {
                if (line && line->empty()) return;
                std::optional<std::string> event = line ? analytics_log::eventOfLine(*line) : std::nullopt;
                if (!event) {
                    err << "warning: " << path << ":" << number << ": not an event line, skipped\n";
                    ++unreadable;
                    return;
                }
                if (!count(funnel, *event))
                    err << "warning: " << path << ":" << number << ": \"" << printable(*event)
                        << "\" does not end in a level number; not in the level funnel\n";
            },
            error);
        if (status == analytics_log::ReadStatus::Failed) {
            err << "error: " << error << '\n';
            return kBadInput;
        }
        anyRead = anyRead || status == analytics_log::ReadStatus::Ok;
    }
    if (!anyRead) {
        if (!isFolder(dataDir))
            err << "error: there is no folder " << dataDir << '\n';
        else
            err << "error: there is no " << analytics_log::kFileName << " in " << dataDir
                << "; the game writes one as it plays into its data folder (babygame play, or babygame run with "
                   "--data-dir)\n";
        return kBadInput;
    }
    if (funnel.events == 0 && unreadable > 0) {
        err << "error: " << joinPath(dataDir, analytics_log::kFileName) << ": no line of it is an event (" << unreadable
            << (unreadable == 1 ? " line" : " lines") << " unreadable)\n";
        return kBadInput;
    }
    if (format == ReportFormat::Json)
        printJson(funnel, out);
    else
        printTable(funnel, out);
    return kPassed;
}

}  // namespace bg
