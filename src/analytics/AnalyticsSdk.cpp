#include "analytics/AnalyticsSdk.h"

#include <atomic>

namespace bg {
namespace {

// What the game talks to before any SDK is installed (and in tests that do not care).
class DiscardingAnalyticsSdk final : public AnalyticsSdk {
public:
    void checkDependencies(CheckDone onDone) override {
        if (onDone) onDone(kDependenciesAvailable);
    }
    void logEvent(std::string_view) override {}
};

DiscardingAnalyticsSdk& builtInSdk() {
    static DiscardingAnalyticsSdk sdk;
    return sdk;
}

// Atomic because an SDK may be destroyed (and so uninstall itself) while a worker thread of
// another part of the program is still running; the game itself reads it on the main thread.
std::atomic<AnalyticsSdk*> installed{nullptr};

}  // namespace

AnalyticsSdk::~AnalyticsSdk() {
    AnalyticsSdk* self = this;
    installed.compare_exchange_strong(self, nullptr);
}

AnalyticsSdk& AnalyticsSdk::current() {
    AnalyticsSdk* sdk = installed.load();
    return sdk ? *sdk : builtInSdk();
}

void AnalyticsSdk::install(AnalyticsSdk* sdk) { installed.store(sdk); }

AnalyticsSdk* AnalyticsSdk::installedSdk() { return installed.load(); }

}  // namespace bg
