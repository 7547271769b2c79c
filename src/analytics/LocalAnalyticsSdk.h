#pragma once
// The analytics SDK the game uses by default: a local sink, never any network.
//
// Each event is appended as one JSON line to "analytics.jsonl" in the data folder:
//   {"event":"level_completed_Success_4","frame":812,"time":"2024-05-01T09:30:12.345Z"}
// (frame is the log's frame stamp, time is wall-clock UTC). The file is opened for appending when
// the SDK is created and flushed to disk after every event, so earlier runs are kept and neither a
// crash nor a power cut loses an event that was logged. A line that could not be written whole is
// cut off again, so the file never holds a torn line; a line torn by a power cut (never
// acknowledged) is cut off when the file is next opened, which reads only the file's tail. The
// file is capped and rotated (analytics/AnalyticsLog.h: the newest 8 to 16 MiB are kept). The
// names are also kept in memory for the runner's `print events` and `expect event`.
//
// If the file cannot be opened or written (a FIFO or anything else that is not a regular file
// counts as unopenable), logEvent logs an error, reports the failed write to the current run (a
// scripted run then fails) and throws std::runtime_error naming the path; the event is not
// recorded, and the game's caller catches the exception and goes on.
//
// The dependency check completes with status 0 on a worker thread that this object owns: the
// destructor waits for every check it started, so no callback runs after the SDK is gone. (A
// completion callback must therefore not destroy the SDK that is calling it.)
#include <sys/types.h>

#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "analytics/AnalyticsSdk.h"

namespace bg {

class LocalAnalyticsSdk final : public AnalyticsSdk {
public:
    static constexpr std::string_view kFileName = "analytics.jsonl";  // analytics_log::kFileName

    // Opens kFileName in DataFolder::path().
    LocalAnalyticsSdk();
    // Opens kFileName in `folder`.
    explicit LocalAnalyticsSdk(const std::string& folder);
    ~LocalAnalyticsSdk() override;

    LocalAnalyticsSdk(const LocalAnalyticsSdk&) = delete;
    LocalAnalyticsSdk& operator=(const LocalAnalyticsSdk&) = delete;

    void checkDependencies(CheckDone onDone) override;
    void logEvent(std::string_view name) override;

    const std::string& filePath() const { return path_; }
    bool isOpen() const;
    // The names logged so far in this run, oldest first.
    std::vector<std::string> events() const;

private:
    bool openFile();
    void cutTornTail();
    void rotate();

    std::string folder_;
    std::string path_;
    std::string unavailable_;  // why the file could not be opened, when it could not
    mutable std::mutex mutex_;
    int fd_ = -1;
    off_t size_ = 0;  // the file's length after the last complete line
    std::vector<std::string> events_;

    std::mutex workerMutex_;
    std::thread worker_;
};

}  // namespace bg
