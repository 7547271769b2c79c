#pragma once
// The analytics SDK as the game sees it: a dependency check and event logging by name.
//
//  - checkDependencies(onDone) starts an asynchronous check that the SDK can run (repairing what
//    it can) and later calls onDone(status) exactly once: 0 (kDependenciesAvailable) means the SDK
//    is usable, any other value names what is missing. onDone may run on a worker thread, before
//    or after checkDependencies returns, so it must touch nothing but thread-safe things (the log).
//  - logEvent(name) sends one event whose whole payload is its name. It may throw on failure;
//    CustomAnalytics is the one caller and catches everything.
//
// `AnalyticsSdk::current()` is the game-wide access point, like `Prefs::store()`. The program (or
// a test) installs one SDK at start-up; until then a built-in SDK discards every event and reports
// the check as passed at once. An SDK uninstalls itself when destroyed, so a stale pointer is never
// reached. Install and use happen on the main thread.
#include <functional>
#include <string_view>

#include "core/Run.h"

namespace bg {

inline constexpr int kDependenciesAvailable = 0;

class AnalyticsSdk {
public:
    using CheckDone = std::function<void(int status)>;

    virtual ~AnalyticsSdk();

    virtual void checkDependencies(CheckDone onDone) = 0;
    virtual void logEvent(std::string_view name) = 0;

    // The player's privacy choice, given at start-up: while collection is off the game sends no
    // event (CustomAnalytics asks before each). On until told otherwise.
    void setCollectionEnabled(bool on) { collecting_ = on; }
    bool collectionEnabled() const { return collecting_; }

    // The installed SDK, or the built-in discarding one.
    static AnalyticsSdk& current();
    // Installs `sdk` (not owned; it uninstalls itself on destruction). nullptr restores the built-in.
    static void install(AnalyticsSdk* sdk);
    // The installed SDK; nullptr while the built-in one serves.
    static AnalyticsSdk* installedSdk();

    // Called on the main thread after every frame (FrameEnd::Frame) and when the play ends
    // (FrameEnd::Last): an SDK that completes work on other threads hands it to the game here.
    virtual void afterFrame(FrameEnd /*when*/) {}

private:
    bool collecting_ = true;
};

}  // namespace bg
