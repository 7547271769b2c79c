#include "platform/common/SimulatedServices.h"

#include <algorithm>

#include "core/World.h"
#include "core/base/Log.h"

namespace bg {

// ------------------------------------------------------------------------------------ quality

QualitySettings::QualitySettings() : names_{"VeryLow", "Low", "Medium", "High", "VeryHigh", "Ultra"} {}

void QualitySettings::setLevelNames(std::vector<std::string> names) {
    // An empty list would make the last index -1 and leave no valid level, so the old names are
    // kept.
    if (names.empty()) {
        Log::error("A quality level list needs at least one level");
        return;
    }
    names_ = std::move(names);
    level_ = std::clamp(level_, 0, static_cast<int>(names_.size()) - 1);
}

void QualitySettings::setQualityLevel(int index, bool applyExpensiveChanges) {
    // Recorded before clamping: with six levels, a request for 9 is logged as 9 but sets level 5.
    levelRequests_.emplace_back(index, applyExpensiveChanges);
    const int last = static_cast<int>(names_.size()) - 1;
    const int level = std::clamp(index, 0, last);
    if (level != index)
        Log::warning("Quality level " + std::to_string(index) + " does not exist; using " + std::to_string(level));
    level_ = level;
}

void QualitySettings::setVSyncCount(int count) { vSync_ = std::max(0, count); }

void QualitySettings::setTargetFrameRate(int fps) {
    ++fpsWrites_;
    fps_ = fps;
}

// ------------------------------------------------------------------------------------ network

namespace {

class SimulatedPing final : public Ping {
public:
    SimulatedPing(std::string address, std::shared_ptr<const SimulatedNetwork::Clock> clock, std::optional<int> ms)
        : Ping(std::move(address)), clock_(std::move(clock)), ms_(ms) {
        if (const World* w = clock_->world) {
            startFrame_ = w->time().frameCount;
            startReal_ = w->time().realTime;
        } else {
            // Without a world there is no start time, so the latency is dropped and attaching a
            // world later does not revive this ping.
            ms_.reset();
        }
    }
    bool isDone() const override {
        const World* w = clock_->world;
        if (!ms_ || !w) return false;
        const Time& t = w->time();
        // A 30 ms ping started at 10.0 s is done from 10.03 s, in a later frame. The 1e-9 absorbs
        // floating-point rounding at the boundary.
        return t.frameCount > startFrame_ && t.realTime + 1e-9 >= startReal_ + *ms_ / 1000.0;
    }
    // Reading ms_ is valid here because isDone is true only when it holds a value.
    int timeMs() const override { return isDone() ? *ms_ : -1; }

private:
    std::shared_ptr<const SimulatedNetwork::Clock> clock_;
    std::optional<int> ms_;
    std::int64_t startFrame_ = 0;
    double startReal_ = 0;
};

}  // namespace

SimulatedNetwork::SimulatedNetwork() : clock_(std::make_shared<Clock>()) {}

void SimulatedNetwork::setPingMs(std::optional<int> ms) {
    // A negative latency becomes no latency at all; 0 is accepted and answers from the next frame.
    if (ms && *ms < 0) {
        Log::error("Ping latency " + std::to_string(*ms) + " ms refused; pings will not answer");
        ms.reset();
    }
    pingMs_ = ms;
}

void SimulatedNetwork::attach(const World* world) { clock_->world = world; }

std::shared_ptr<Ping> SimulatedNetwork::ping(std::string_view address) {
    pinged_.emplace_back(address);
    std::optional<int> ms = reachability_ == Reachability::NotReachable ? std::nullopt : pingMs_;
    if (!clock_->world && ms) Log::warning("Simulated network has no world attached; this ping will not answer");
    return std::make_shared<SimulatedPing>(std::string(address), clock_, ms);
}

// ------------------------------------------------------------------------------------ application

void LoopApplication::quit() {
    // Only the first request is logged, but each one is counted.
    if (quitCount_ == 0) Log::info("Quit requested");
    ++quitCount_;
}

}  // namespace bg
