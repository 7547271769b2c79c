#pragma once
// The analytics log on disk, as the local SDK writes it and `babygame report` reads it.
//
// Files: "analytics.jsonl" in the data folder holds the newest events, one JSON line each
// ({"event": NAME, "frame": N, "time": "..."}); when an append would take it past kMaxFileBytes it
// is renamed to "analytics.jsonl.1" (replacing the older one) and a new file is started. So the
// log keeps the newest 8 to 16 MiB of events, about 100,000 to 200,000 of them, and never grows
// past 16 MiB plus one line. A reader takes the files oldest first.
//
// Reading streams each file in fixed-size chunks: memory stays bounded whatever the files' sizes,
// and a line longer than kMaxLineBytes (never written by the SDK) is skipped as not an event.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bg::analytics_log {

inline constexpr std::string_view kFileName = "analytics.jsonl";
inline constexpr std::string_view kOlderSuffix = ".1";
inline constexpr std::size_t kMaxFileBytes = std::size_t{8} << 20;
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 16;

// The log's files in `folder`, oldest first; the older one only if it is there.
std::vector<std::string> filesIn(const std::string& folder);

// The event name on one line (without its newline), or nullopt if the line is not an event.
std::optional<std::string> eventOfLine(std::string_view line);

// Splits bytes fed in pieces into lines, holding at most kMaxLineBytes of an unfinished line.
// `line` gets each line's 1-based number and its text, or nullopt for a line that was too long.
class LineSplitter {
public:
    using LineFn = std::function<void(std::size_t number, std::optional<std::string_view> text)>;
    explicit LineSplitter(LineFn line) : line_(std::move(line)) {}
    void feed(std::string_view bytes);
    // The last line, if the bytes did not end with a newline.
    void finish();

private:
    LineFn line_;
    std::string pending_;
    bool overlong_ = false;
    std::size_t number_ = 0;
};

enum class ReadStatus { Ok, Missing, Failed };
// Streams the lines of `path` through `line` (see LineSplitter); `error` says why on Failed
// (a FIFO or other non-regular file is Failed without waiting on it).
ReadStatus readLines(const std::string& path, const LineSplitter::LineFn& line, std::string& error);

}  // namespace bg::analytics_log
