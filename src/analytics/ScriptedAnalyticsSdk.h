#pragma once
// A scripted analytics SDK for tests: records what the game sends and fails on request.
//
//   ScriptedAnalyticsSdk sdk;
//   AnalyticsSdk::install(&sdk);                 // uninstalls itself when destroyed
//   sdk.failNextLogs(1);                         // the next logEvent throws std::runtime_error
//   sdk.setCheckStatus(2);                       // the dependency check reports 2
//   sdk.setCheckCompletion(CheckCompletion::Manual);
//   ... code under test ...
//   sdk.completePendingChecks();                 // now the callbacks run, on this thread
//   EXPECT_EQ(sdk.events(), (std::vector<std::string>{"level_started_Play _"}));
//
// Every logEvent call is counted in logCalls(); only the calls that did not throw are in events().
// Worker-thread checks are joined by waitForWorkers() and by the destructor.
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "analytics/AnalyticsSdk.h"

namespace bg {

class ScriptedAnalyticsSdk final : public AnalyticsSdk {
public:
    enum class CheckCompletion {
        Immediate,     // the callback runs inside checkDependencies, on the caller's thread
        WorkerThread,  // the callback runs on a new thread
        Manual,        // the callback waits for completePendingChecks()
    };
    enum class Failure {
        RuntimeError,  // throws std::runtime_error with failureMessage()
        NonStandard,   // throws a type that does not derive from std::exception
    };
    // The non-standard exception type thrown by Failure::NonStandard.
    struct SdkFault {
        int code;
    };

    ScriptedAnalyticsSdk() = default;
    ~ScriptedAnalyticsSdk() override;
    ScriptedAnalyticsSdk(const ScriptedAnalyticsSdk&) = delete;
    ScriptedAnalyticsSdk& operator=(const ScriptedAnalyticsSdk&) = delete;

    void checkDependencies(CheckDone onDone) override;
    void logEvent(std::string_view name) override;

    // --- Script ---
    void setCheckStatus(int status) { checkStatus_ = status; }
    void setCheckCompletion(CheckCompletion mode) { completion_ = mode; }
    // The next `count` logEvent calls throw; later ones succeed again.
    void failNextLogs(int count, Failure kind = Failure::RuntimeError);
    // Every logEvent call throws until stopFailing().
    void failAlways(Failure kind = Failure::RuntimeError);
    void stopFailing();
    static constexpr std::string_view failureMessage() { return "scripted analytics failure"; }

    // Runs every callback held back in Manual mode, on this thread; returns how many ran.
    int completePendingChecks();
    int pendingChecks() const;
    // Joins every worker started in WorkerThread mode.
    void waitForWorkers();

    // --- Record ---
    const std::vector<std::string>& events() const { return events_; }
    int logCalls() const { return logCalls_; }
    int checksStarted() const { return checksStarted_; }

private:
    int checkStatus_ = kDependenciesAvailable;
    CheckCompletion completion_ = CheckCompletion::Immediate;
    int failuresLeft_ = 0;
    bool failAlways_ = false;
    Failure failureKind_ = Failure::RuntimeError;

    std::vector<std::string> events_;
    int logCalls_ = 0;
    int checksStarted_ = 0;

    struct Pending {
        CheckDone onDone;
        int status;
    };
    mutable std::mutex pendingMutex_;
    std::vector<Pending> pending_;
    std::vector<std::thread> workers_;
};

}  // namespace bg
