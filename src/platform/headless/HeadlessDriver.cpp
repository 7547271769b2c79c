#include "platform/headless/HeadlessDriver.h"

#include <cmath>
#include <string>

#include "core/base/Log.h"
#include "core/Services.h"
#include "core/World.h"

namespace bg {
namespace {
constexpr double kDefaultFrameTime = 1.0 / 60.0;
}

HeadlessDriver::HeadlessDriver(World& world, double frameTime) : world_(world), frameTime_(kDefaultFrameTime) {
    setFrameTime(frameTime);
}

void HeadlessDriver::setFrameTime(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        Log::error("Frame time " + std::to_string(seconds) + " s refused; using 1/60 s");
        frameTime_ = kDefaultFrameTime;
        return;
    }
    frameTime_ = seconds;
}

bool HeadlessDriver::step(bool quitBefore) {
    world_.frame(frameTime_);
    ++framesRun_;
    return !(stopOnQuit && !quitBefore && Services::application().quitRequested());
}

int HeadlessDriver::run(int frames) {
    const bool quitBefore = Services::application().quitRequested();
    int ran = 0;
    while (ran < frames) {
        ++ran;
        if (!step(quitBefore)) break;
    }
    return ran;
}

int HeadlessDriver::runSeconds(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return 0;
    // A small tolerance so that 1.0 s at 1/60 s is 60 frames, not 61.
    double frames = std::ceil(seconds / frameTime_ - 1e-9);
    if (frames > 2e9) {
        Log::error("runSeconds(" + std::to_string(seconds) + ") is too long a run");
        return 0;
    }
    return run(static_cast<int>(frames));
}

bool HeadlessDriver::runUntil(const std::function<bool()>& done, int maxFrames) {
    const bool quitBefore = Services::application().quitRequested();
    for (int i = 0; i < maxFrames; ++i) {
        bool go = step(quitBefore);
        if (done && done()) return true;
        if (!go) return false;
    }
    return false;
}

}  // namespace bg
