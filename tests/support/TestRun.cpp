#include "support/TestRun.h"

#include <cmath>

#include "app/Modules.h"

namespace bg::test {

TestRun::TestRun(void (*registerTypes)())
    : run_(gameModules(), RunSetup{&prefs, {}, 1}), world(run_.world()), platform(&world) {
    if (registerTypes) registerTypes();
    AnalyticsSdk::install(&analytics);  // the analytics module empties the slot at the end
    platform.install();  // after the run's start, which puts the built-in services back
    AdSdk::install(&ads);  // the ads module empties the slot at the end
}

// The world goes while the platform still serves it; the run then puts the rest back.
TestRun::~TestRun() {
    world.clear();
    analytics.waitForWorkers();
    platform.uninstall();
}

void TestRun::runFor(double seconds, double frameTime) {
    const long long count = static_cast<long long>(std::ceil(seconds / frameTime - 1e-9));
    for (long long i = 0; i < count; ++i) world.frame(frameTime);
}

bool TestRun::logged(std::string_view text) const { return loggedCount(text) > 0; }

int TestRun::loggedCount(std::string_view text) const {
    int n = 0;
    for (const LogEntry& e : log->entries())
        if (e.message.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace bg::test
