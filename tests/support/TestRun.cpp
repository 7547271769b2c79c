#include "support/TestRun.h"

#include <cmath>

namespace bg::test {

namespace {
// A test's play cannot fail to open unless its scene does; without a play there is no world to
// hand out, so that is fatal to the test program.
std::unique_ptr<Play> openOrStop(Content* content, PlayBackend& backend, MemoryPreferenceStore& prefs,
                                 int scene, std::string& error) {
    int code = 0;
    std::unique_ptr<Play> play = openPlay(content, backend, {{&prefs, {}, 1}, scene}, error, code);
    if (!play && scene >= 0) play = openPlay(content, backend, {{&prefs, {}, 1}, -1}, error, code);
    if (!play) std::abort();
    return play;
}
}  // namespace

TestRun::TestRun(void (*registerTypes)())
    : platform(HeadlessPlatform::NotInstalled{}), play_(openOrStop(nullptr, *this, prefs, -1, openError_)), world(play_->world()) {
    if (registerTypes) registerTypes();
}

TestRun::TestRun(Content& content, int scene)
    : platform(HeadlessPlatform::NotInstalled{}), play_(openOrStop(&content, *this, prefs, scene, openError_)), world(play_->world()) {}

bool TestRun::install(Run& run, Content*, std::string&, int&) {
    AnalyticsSdk::install(&analytics);  // the analytics module puts the slot back at the end
    platform.install();                 // the run puts the services back at the end
    AdSdk::install(&ads);               // the ads module puts the slot back at the end
    // First after the world goes: the scripted SDK's workers, then the platform.
    run.atEnd([this] {
        analytics.waitForWorkers();
        platform.uninstall();
    });
    return true;
}

TestRun::~TestRun() = default;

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
