#include "analytics/ScriptedAnalyticsSdk.h"

#include <stdexcept>
#include <utility>

namespace bg {

ScriptedAnalyticsSdk::~ScriptedAnalyticsSdk() { waitForWorkers(); }

void ScriptedAnalyticsSdk::checkDependencies(CheckDone onDone) {
    ++checksStarted_;
    // The status is fixed when the check starts, so a later setCheckStatus cannot race a worker.
    const int status = checkStatus_;
    switch (completion_) {
        case CheckCompletion::Immediate:
            if (onDone) onDone(status);
            break;
        case CheckCompletion::WorkerThread:
            workers_.emplace_back([done = std::move(onDone), status] {
                if (done) done(status);
            });
            break;
        case CheckCompletion::Manual: {
            std::lock_guard lock(pendingMutex_);
            pending_.push_back({std::move(onDone), status});
            break;
        }
    }
}

void ScriptedAnalyticsSdk::logEvent(std::string_view name) {
    ++logCalls_;
    if (failAlways_ || failuresLeft_ > 0) {
        if (failuresLeft_ > 0) --failuresLeft_;
        if (failureKind_ == Failure::NonStandard) throw SdkFault{logCalls_};
        throw std::runtime_error(std::string(failureMessage()));
    }
    events_.emplace_back(name);
}

void ScriptedAnalyticsSdk::failNextLogs(int count, Failure kind) {
    failuresLeft_ = count;
    failureKind_ = kind;
}

void ScriptedAnalyticsSdk::failAlways(Failure kind) {
    failAlways_ = true;
    failureKind_ = kind;
}

void ScriptedAnalyticsSdk::stopFailing() {
    failAlways_ = false;
    failuresLeft_ = 0;
}

int ScriptedAnalyticsSdk::completePendingChecks() {
    std::vector<Pending> ready;
    {
        std::lock_guard lock(pendingMutex_);
        ready.swap(pending_);
    }
    // Outside the lock: a callback may start another check.
    for (Pending& p : ready) {
        if (p.onDone) p.onDone(p.status);
    }
    return static_cast<int>(ready.size());
}

int ScriptedAnalyticsSdk::pendingChecks() const {
    std::lock_guard lock(pendingMutex_);
    return static_cast<int>(pending_.size());
}

void ScriptedAnalyticsSdk::waitForWorkers() {
    for (std::thread& worker : workers_) {
        if (worker.joinable()) worker.join();
    }
    workers_.clear();
}

}  // namespace bg
