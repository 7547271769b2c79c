#include "analytics/LocalAnalyticsSdk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <exception>
#include <stdexcept>

#include "analytics/AnalyticsLog.h"
#include "core/Run.h"
#include "core/base/DataFolder.h"
#include "core/base/FileLayer.h"
#include "core/base/Files.h"
#include "core/base/Json.h"
#include "core/base/Fault.h"
#include "core/base/Log.h"
#include "core/base/Printable.h"

namespace bg {
namespace {

// "YYYY-MM-DDTHH:MM:SS.mmmZ"
std::string utcTimestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char result[40];
    std::snprintf(result, sizeof result, "%.*s.%03dZ", static_cast<int>(n), text, static_cast<int>(millis));
    return result;
}

}  // namespace

LocalAnalyticsSdk::LocalAnalyticsSdk() : LocalAnalyticsSdk(DataFolder::path()) {}

LocalAnalyticsSdk::LocalAnalyticsSdk(const std::string& folder)
    : folder_(folder.empty() ? "." : folder), path_(joinPath(folder, kFileName)) {
    openFile();
    if (fd_ >= 0) cutTornTail();
}

bool LocalAnalyticsSdk::openFile() {
    // Non-blocking: a FIFO at the path would otherwise hold the open until a reader came.
    fd_ = fileio::open(path_, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
    std::string problem;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) problem = std::strerror(errno);
    else if (!S_ISREG(st.st_mode)) problem = "it is not a regular file";
    // The folder is flushed once so that a file made now is still there after a power cut.
    else if (fileio::flushFolder(folder_) != 0) problem = std::strerror(errno);
    if (!problem.empty()) {
        Log::error("Analytics events cannot be written: " + path_ + " could not be opened: " + problem);
        unavailable_ = problem;
        if (fd_ >= 0) fileio::close(fd_, path_);
        fd_ = -1;
        return false;
    }
    size_ = st.st_size;
    return true;
}

// A power cut during the last append can leave part of a line, never acknowledged, at the end:
// it is cut back to the last complete line so the next event starts a line of its own. Only the
// tail is read, so opening costs the same whatever the file's size.
void LocalAnalyticsSdk::cutTornTail() {
    if (size_ == 0) return;
    const int in = fileio::open(path_, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return;
    off_t keep = -1;  // the length up to the last newline, once found
    char buffer[4096];
    // A torn line is one line; no further back than this is searched, so a file that is not a log
    // (one long run of bytes) costs no more to open than one that is.
    constexpr off_t kMaxScan = off_t{1} << 20;
    const off_t floor = size_ > kMaxScan ? size_ - kMaxScan : 0;
    for (off_t end = size_; end > floor && keep < 0;) {
        const off_t start = std::max(floor, end - static_cast<off_t>(sizeof buffer));
        const std::size_t want = static_cast<std::size_t>(end - start);
        if (::lseek(in, start, SEEK_SET) != start || fileio::read(in, buffer, want, path_) != static_cast<ssize_t>(want)) {
            fileio::close(in, path_);
            return;  // could not look: left as it is
        }
        if (end == size_ && buffer[want - 1] == '\n') keep = size_;
        for (std::size_t i = want; keep < 0 && i > 0; --i)
            if (buffer[i - 1] == '\n') keep = start + static_cast<off_t>(i);
        if (keep < 0 && start == 0) keep = 0;
        end = start;
    }
    fileio::close(in, path_);
    if (keep < 0 && size_ > kMaxScan) {
        // No line end in reach: the tail is ended where it is, so the next event starts a line of
        // its own; a reader skips the long line as not an event.
        if (fileio::writeAll(fd_, "\n", path_) && fileio::flush(fd_, path_) == 0) {
            Log::warning("Analytics file " + path_ + " ends in more than 1 MiB without a line end; the line was ended");
            size_ += 1;
        }
        return;
    }
    if (keep < 0 || keep == size_) return;
    if (fileio::truncate(fd_, keep, path_) == 0 && fileio::flush(fd_, path_) == 0) {
        Log::warning("Analytics file " + path_ + " ended in a torn line; it was cut off");
        size_ = keep;
    }
}

// The file has reached its cap: it becomes the older file (replacing the one before) and a new
// one starts. A crash between the steps leaves both files whole; the next open makes the new one.
void LocalAnalyticsSdk::rotate() {
    const std::string older = path_ + std::string(analytics_log::kOlderSuffix);
    if (fileio::rename(path_, older) != 0) {
        Log::warning("Analytics file " + path_ + " could not be rotated (" + std::strerror(errno) +
                     "); it grows past its cap");
        return;
    }
    fileio::close(fd_, path_);
    fd_ = -1;
    openFile();
}

LocalAnalyticsSdk::~LocalAnalyticsSdk() {
    {
        std::lock_guard lock(workerMutex_);
        if (worker_.joinable()) worker_.join();
    }
    if (fd_ >= 0) fileio::close(fd_, path_);
}

void LocalAnalyticsSdk::checkDependencies(CheckDone onDone) {
    std::lock_guard lock(workerMutex_);
    // An earlier check has long finished (it only calls back); joining it keeps one thread at most.
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread([done = std::move(onDone)] {
        if (!done) return;
        // An exception escaping a thread ends the program; the check must never do that.
        faultBoundaryWith(
            [] {
                Log::error(currentFaultIsStandard()
                               ? "Analytics dependency check callback failed: " + currentFaultMessage()
                               : std::string("Analytics dependency check callback failed with a non-standard exception"));
            },
            [&] { done(kDependenciesAvailable); });
    });
}

void LocalAnalyticsSdk::logEvent(std::string_view name) {
    ordered_json line;
    line["event"] = name;
    line["frame"] = Log::frame();
    line["time"] = utcTimestamp();
    // Names are not validated by the game; bytes that are not UTF-8 become U+FFFD so the line stays
    // valid JSON.
    const std::string text = line.dump(-1, ' ', false, ordered_json::error_handler_t::replace);

    std::lock_guard lock(mutex_);
    const std::string lineText = text + '\n';
    if (fd_ >= 0 && size_ > 0 && static_cast<std::size_t>(size_) + lineText.size() > analytics_log::kMaxFileBytes) rotate();
    if (fd_ < 0) {
        const std::string reason = unavailable_.empty() ? std::string("it is not open") : unavailable_;
        Run::reportFailedWrite("the analytics log " + path_, reason);
        throw std::runtime_error(path_ + " is not open: " + reason);
    }
    if (!fileio::writeAll(fd_, lineText, path_) || fileio::flush(fd_, path_) != 0) {
        const std::string reason = std::strerror(errno);
        // Cut off whatever part of the line got there: the next event must start a line of its own.
        fileio::truncate(fd_, size_, path_);
        Log::error("Analytics event \"" + printable(name) + "\" could not be written to " + path_ + ": " + reason);
        Run::reportFailedWrite("the analytics log " + path_, reason);
        throw std::runtime_error("could not write to " + path_ + ": " + reason);
    }
    size_ += static_cast<off_t>(lineText.size());
    events_.emplace_back(name);
}

bool LocalAnalyticsSdk::isOpen() const {
    std::lock_guard lock(mutex_);
    return fd_ >= 0;
}

std::vector<std::string> LocalAnalyticsSdk::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

}  // namespace bg
