#include "core/base/Log.h"

#include "core/base/Printable.h"

#include <algorithm>
#include <cstdio>

namespace bg {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
    std::atomic<bool> enabled{true};
    std::atomic<std::int64_t> frame{0};
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

std::string_view toString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "INFO";
        case LogLevel::Warning: return "WARNING";
        case LogLevel::Error: return "ERROR";
    }
    return "?";
}

std::string formatLogLine(const LogEntry& entry) {
    std::string line = "[" + std::to_string(entry.frame) + "] ";
    line += toString(entry.level);
    line += ' ';
    // Messages quote file and script text; nothing of it may reach a terminal raw.
    line += printable(entry.message);
    return line;
}

void Log::info(std::string_view message) { write(LogLevel::Info, message); }
void Log::warning(std::string_view message) { write(LogLevel::Warning, message); }
void Log::error(std::string_view message) { write(LogLevel::Error, message); }

void Log::write(LogLevel level, std::string_view message) {
    LogState& s = state();
    if (!s.enabled.load(std::memory_order_relaxed)) return;
    LogEntry entry{level, s.frame.load(std::memory_order_relaxed), std::string(message)};
    std::lock_guard lock(s.mutex);
    for (auto& sink : s.sinks) sink->write(entry);
}

void Log::setEnabled(bool enabled) { state().enabled = enabled; }
bool Log::enabled() { return state().enabled; }

void Log::addSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(state().mutex);
    state().sinks.push_back(std::move(sink));
}

void Log::removeSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(state().mutex);
    auto& sinks = state().sinks;
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::clearSinks() {
    std::lock_guard lock(state().mutex);
    state().sinks.clear();
}

void Log::setFrame(std::int64_t frame) { state().frame = frame; }
std::int64_t Log::frame() { return state().frame; }

void ConsoleSink::write(const LogEntry& entry) {
    std::string line = formatLogLine(entry);
    line += '\n';
    std::FILE* out = (allToStdout_ || entry.level == LogLevel::Info) ? stdout : stderr;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
}

FileSink::FileSink(const std::string& path) : out_(path, std::ios::app) {}

void FileSink::write(const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    if (!out_) return;
    out_ << formatLogLine(entry) << '\n';
    out_.flush();
}

void CaptureSink::write(const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

std::vector<LogEntry> CaptureSink::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

bool CaptureSink::contains(std::string_view substring) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.message.find(substring) != std::string::npos; });
}

bool CaptureSink::contains(LogLevel level, std::string_view substring) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.message.find(substring) != std::string::npos;
    });
}

std::size_t CaptureSink::count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

void CaptureSink::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace bg
