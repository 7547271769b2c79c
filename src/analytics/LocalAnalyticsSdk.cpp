#include "analytics/LocalAnalyticsSdk.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <stdexcept>

#include "core/base/DataFolder.h"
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

LocalAnalyticsSdk::LocalAnalyticsSdk(const std::string& folder)
    : path_(joinPath(folder, kFileName)), out_(path_, std::ios::app | std::ios::binary) {
    if (!out_) Log::error("Analytics events cannot be written: " + path_ + " could not be opened");
}

LocalAnalyticsSdk::~LocalAnalyticsSdk() {
    std::lock_guard lock(workerMutex_);
    if (worker_.joinable()) worker_.join();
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
    if (!out_.is_open()) throw std::runtime_error(path_ + " is not open");
    out_ << text << '\n';
    out_.flush();
    if (!out_) {
        out_.clear();
        throw std::runtime_error("could not write to " + path_);
    }
    events_.emplace_back(name);
}

bool LocalAnalyticsSdk::isOpen() const {
    std::lock_guard lock(mutex_);
    return out_.is_open();
}

std::vector<std::string> LocalAnalyticsSdk::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

}  // namespace bg
