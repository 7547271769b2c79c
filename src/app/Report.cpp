#include "app/Report.h"

#include <charconv>
#include <iomanip>
#include <map>
#include <sstream>
#include <string_view>

#include "analytics/LocalAnalyticsSdk.h"
#include "app/Runner.h"
#include "core/base/Files.h"
#include "core/base/Printable.h"
#include "core/base/Json.h"

namespace bg {
namespace {

// The events the game sends for a level: chosen on the level selection, completed, and failed
// with a cause ("Fail" for the content's failure, "TimesUp!!" for the countdown).
constexpr std::string_view kChosen = "level_started_LevelSelection_";
constexpr std::string_view kCompleted = "level_completed_Success_";
constexpr std::string_view kFailed = "level_failed_";
constexpr std::string_view kAdPrefix = "Mediation_";
constexpr std::size_t kMaxLogBytes = std::size_t{256} << 20;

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

// Counts one event; false for a level event whose name does not end in its level (it is not in
// the funnel, and the reader is told).
bool count(Funnel& f, std::string_view name) {
    ++f.events;
    long long level = 0;
    if (name.starts_with(kChosen)) {
        if (!levelNumber(name.substr(kChosen.size()), level)) return false;
        ++f.levels[level].chosen;
    } else if (name.starts_with(kCompleted)) {
        if (!levelNumber(name.substr(kCompleted.size()), level)) return false;
        ++f.levels[level].completed;
    } else if (name.starts_with(kFailed)) {
        // "level_failed_" CAUSE "_" N; the cause may itself hold underscores.
        std::string_view rest = name.substr(kFailed.size());
        const std::size_t last = rest.rfind('_');
        if (last == std::string_view::npos || !levelNumber(rest.substr(last + 1), level)) return false;
        std::string cause(rest.substr(0, last));
        ++f.levels[level].failedBy[cause];
        f.causes[cause] = 1;
    } else if (name.starts_with(kAdPrefix)) {
        ++f.adEvents[std::string(name)];
    }
    return true;
}

void printTable(const Funnel& f, std::ostream& out) {
    std::vector<std::string> causes;
    for (const auto& [cause, _] : f.causes) causes.push_back(cause);
    out << std::left << std::setw(7) << "level" << std::right << std::setw(9) << "chosen" << std::setw(11)
        << "completed" << std::setw(8) << "failed";
    for (const std::string& c : causes) out << "  " << std::setw(10) << ("failed:" + c);
    out << '\n';
    for (const auto& [level, row] : f.levels) {
        out << std::left << std::setw(7) << level << std::right << std::setw(9) << row.chosen << std::setw(11)
            << row.completed << std::setw(8) << row.failed();
        for (const std::string& c : causes) {
            auto it = row.failedBy.find(c);
            out << "  " << std::setw(std::max<int>(10, static_cast<int>(c.size()) + 7))
                << (it == row.failedBy.end() ? 0 : it->second);
        }
        out << '\n';
    }
    if (f.levels.empty()) out << "(no level events)\n";
    out << '\n' << std::left << std::setw(40) << "ad event" << std::right << std::setw(8) << "count" << '\n';
    for (const auto& [name, n] : f.adEvents) out << std::left << std::setw(40) << name << std::right << std::setw(8) << n << '\n';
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
    const std::string path = joinPath(dataDir, std::string(LocalAnalyticsSdk::kFileName));
    bool tooLarge = false;
    std::optional<std::string> text = readFile(path, kMaxLogBytes, &tooLarge);
    if (!text) {
        if (tooLarge) err << "error: " << path << " is larger than 256 MiB\n";
        else if (!isFolder(dataDir)) err << "error: there is no folder " << dataDir << '\n';
        else if (!fileExists(path))
            err << "error: there is no " << LocalAnalyticsSdk::kFileName << " in " << dataDir
                << "; the game writes one as it plays into its data folder (babygame play, or babygame run with "
                   "--data-dir)\n";
        else err << "error: " << path << " cannot be read\n";
        return kBadInput;
    }
    Funnel funnel;
    std::istringstream lines(*text);
    std::string line;
    long long unreadable = 0;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.empty()) continue;
        JsonError error;
        std::optional<json> event = parseJson(line, JsonLimits{1 << 16, 8}, error);
        if (!event || !event->is_object() || !event->contains("event") || !(*event)["event"].is_string()) {
            err << "warning: " << path << ":" << number << ": not an event line, skipped\n";
            ++unreadable;
            continue;
        }
        const std::string& name = (*event)["event"].get_ref<const std::string&>();
        if (!count(funnel, name))
            err << "warning: " << path << ":" << number << ": \"" << printable(name)
                << "\" does not end in a level number; not in the level funnel\n";
    }
    if (funnel.events == 0 && unreadable > 0) {
        err << "error: " << path << ": no line of it is an event (" << unreadable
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
