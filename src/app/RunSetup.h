#pragma once
// Shared by the scripted runner and the window: the game's component types, and the analytics SDK
// whose worker-thread completions are handed to the main thread.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/AnalyticsSdk.h"
#include "analytics/LocalAnalyticsSdk.h"
#include "core/base/Fault.h"
#include "core/base/Log.h"

namespace bg {

// Every component type of the game, for scene files. Idempotent.
void registerGameTypes();

// The local analytics SDK completes dependency checks on a worker thread, whose log lines would
// land at a moment the run does not control. This wrapper collects the completions and runs them
// on the main thread after every frame (the analytics module's after-frame hook): a scripted run
// waits for every check asked for so far (`deliver()`), so its transcript never depends on the
// worker's timing; a window runs those that have arrived (`deliverReady()`) and waits at the end.
class MainThreadAnalytics final : public AnalyticsSdk {
public:
    enum class Pace { WaitEveryFrame, ReadyOnly };
    MainThreadAnalytics(const std::string& folder, Pace pace) : inner_(folder), pace_(pace) {}
    ~MainThreadAnalytics() override {
        // Uninstall before the inner SDK (a member) goes, so nothing reaches it half destroyed.
        if (&AnalyticsSdk::current() == this) AnalyticsSdk::install(nullptr);
    }

    void checkDependencies(CheckDone onDone) override {
        {
            std::lock_guard lock(mutex_);
            ++asked_;
        }
        inner_.checkDependencies([this, done = std::move(onDone)](int status) mutable {
            std::lock_guard lock(mutex_);
            ready_.push_back([done = std::move(done), status] {
                if (done) done(status);
            });
            cv_.notify_all();
        });
    }

    void logEvent(std::string_view name) override { inner_.logEvent(name); }

    void afterFrame(FrameEnd when) override {
        if (when == FrameEnd::Last || pace_ == Pace::WaitEveryFrame)
            deliver();
        else
            deliverReady();
    }

    std::vector<std::string> events() const { return inner_.events(); }

    // Runs the completions that have arrived, without waiting for the rest (the window's loop).
    void deliverReady() {
        std::deque<std::function<void()>> calls;
        {
            std::lock_guard lock(mutex_);
            calls.swap(ready_);
            asked_ -= std::min(asked_, calls.size());
        }
        for (auto& call : calls) faultBoundary("analytics dependency check callback", call);
    }

    // False if a check did not complete within the time-out (logged; the run goes on, and a late
    // completion is delivered at the next call).
    bool deliver() {
        std::deque<std::function<void()>> calls;
        bool complete = true;
        {
            std::unique_lock lock(mutex_);
            if (asked_ == 0 && ready_.empty()) return true;
            complete = cv_.wait_for(lock, std::chrono::seconds(10), [&] { return ready_.size() >= asked_; });
            calls.swap(ready_);
            asked_ = 0;
        }
        for (auto& call : calls) faultBoundary("analytics dependency check callback", call);
        if (!complete) Log::error("Analytics: a dependency check did not complete within 10 seconds");
        return complete;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::size_t asked_ = 0;                    // checks asked for since the last delivery
    std::deque<std::function<void()>> ready_;  // completions waiting for the main thread
    LocalAnalyticsSdk inner_;
    Pace pace_;
};

}  // namespace bg
