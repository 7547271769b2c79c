#include "analytics/LocalAnalyticsSdk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "core/base/DataFolder.h"
#include "core/base/FileLayer.h"
#include "core/base/Files.h"
#include "core/base/Json.h"
#include "core/base/Fault.h"
#include "core/base/Log.h"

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

LocalAnalyticsSdk::LocalAnalyticsSdk(const std::string& folder) : path_(joinPath(folder, kFileName)) {
    fd_ = fileio::open(path_, O_WRONLY | O_CREAT | O_APPEND, 0644);
    struct stat st {};
    // The folder is flushed once so that a file made now is still there after a power cut.
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || fileio::flushFolder(folder.empty() ? "." : folder) != 0) {
        Log::error("Analytics events cannot be written: " + path_ + " could not be opened: " + std::strerror(errno));
        if (fd_ >= 0) fileio::close(fd_, path_);
        fd_ = -1;
        return;
    }
    size_ = st.st_size;
    cutTornTail();
}

// A power cut during the last append can leave part of a line, never acknowledged, at the end:
// it is cut back to the last complete line so the next event starts a line of its own.
void LocalAnalyticsSdk::cutTornTail() {
    if (size_ == 0) return;
    FileRead read = readWholeFile(path_, static_cast<std::size_t>(size_));
    if (!read.ok() || read.content.empty() || read.content.back() == '\n') return;
    const std::size_t keep = read.content.rfind('\n') == std::string::npos ? 0 : read.content.rfind('\n') + 1;
    if (fileio::truncate(fd_, static_cast<off_t>(keep), path_) == 0 && fileio::flush(fd_, path_) == 0) {
        Log::warning("Analytics file " + path_ + " ended in a torn line; it was cut off");
        size_ = static_cast<off_t>(keep);
    }
}

LocalAnalyticsSdk::~LocalAnalyticsSdk() {
    {
        std::lock_guard lock(workerMutex_);
        if (worker_.joinable()) worker_.join();
    }
    if (fd_ >= 0) fileio::close(fd_, path_);
}

void LocalAnalyticsSdk::checkDependencies(CheckDone onDone) {
    auto complete = [](const CheckDone& done) {
        if (!done) return;
        // An exception escaping a thread ends the program; the check must never do that.
        faultBoundaryWith(
            [] {
                Log::error(currentFaultIsStandard()
                               ? "Analytics dependency check callback failed: " + currentFaultMessage()
                               : std::string("Analytics dependency check callback failed with a non-standard exception"));
            },
            [&] { done(kDependenciesAvailable); });
    };
    std::lock_guard lock(workerMutex_);
    // An earlier check has long finished (it only calls back); joining it keeps one thread at most.
    if (worker_.joinable()) worker_.join();
    try {
        worker_ = std::thread([complete, done = onDone] { complete(done); });
    } catch (const std::system_error&) {
        complete(onDone);  // no threads here (the web build): the check is done at once
    }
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
    if (fd_ < 0) throw std::runtime_error(path_ + " is not open");
    const std::string lineText = text + '\n';
    if (!fileio::writeAll(fd_, lineText, path_) || fileio::flush(fd_, path_) != 0) {
        const std::string reason = std::strerror(errno);
        // Cut off whatever part of the line got there: the next event must start a line of its own.
        fileio::truncate(fd_, size_, path_);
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
