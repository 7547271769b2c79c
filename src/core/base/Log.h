#pragma once
// The debug log: three levels, one global on/off switch, any number of sinks.
//
// Every call is safe from any thread (the analytics dependency check completes on a worker).
// Each entry carries the frame number at which it was written, so a headless run prints a
// deterministic, frame-stamped transcript. When the log is disabled nothing reaches any sink.
#include <atomic>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace bg {

enum class LogLevel { Info, Warning, Error };

std::string_view toString(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::int64_t frame;
    std::string message;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogEntry& entry) = 0;
};

class Log {
public:
    static void info(std::string_view message);
    static void warning(std::string_view message);
    static void error(std::string_view message);
    static void write(LogLevel level, std::string_view message);

    // The log switch: decided once per run by the scene's log switch component.
    static void setEnabled(bool enabled);
    static bool enabled();

    static void addSink(std::shared_ptr<LogSink> sink);
    static void removeSink(const std::shared_ptr<LogSink>& sink);
    static void clearSinks();

    // The frame stamp for new entries; the world sets it at the start of each frame.
    static void setFrame(std::int64_t frame);
    static std::int64_t frame();
};

// Writes "[frame] LEVEL message" lines to stdout (info) or stderr (warning, error),
// or everything to stdout when `allToStdout` is set (the scripted runner's transcript).
class ConsoleSink : public LogSink {
public:
    explicit ConsoleSink(bool allToStdout = false) : allToStdout_(allToStdout) {}
    void write(const LogEntry& entry) override;

private:
    bool allToStdout_;
};

// Appends every entry to a file, flushed per entry so that a crash loses nothing written.
class FileSink : public LogSink {
public:
    explicit FileSink(const std::string& path);
    bool isOpen() const { return out_.is_open(); }
    void write(const LogEntry& entry) override;

private:
    std::mutex mutex_;
    std::ofstream out_;
};

// Keeps every entry in memory for tests and for the runner's `expect log`.
class CaptureSink : public LogSink {
public:
    void write(const LogEntry& entry) override;
    std::vector<LogEntry> entries() const;
    bool contains(std::string_view substring) const;
    bool contains(LogLevel level, std::string_view substring) const;
    std::size_t count(LogLevel level) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

std::string formatLogLine(const LogEntry& entry);

}  // namespace bg
