#include "platform/headless/HeadlessServices.h"

#include <algorithm>
#include <cmath>

#include "core/base/Log.h"
#include "core/World.h"

namespace bg {

// ------------------------------------------------------------------------------------ screen

void HeadlessScreen::setScreen(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::error("Headless screen size " + std::to_string(width) + " x " + std::to_string(height) + " refused");
        return;
    }
    display_ = {width, height};
    width_ = width;
    height_ = height;
}

void HeadlessScreen::setSafeArea(float x, float y, float width, float height) {
    safeArea_ = ScreenRect{x, y, width, height};
}

void HeadlessScreen::setResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) {
        Log::error("Resolution " + std::to_string(width) + " x " + std::to_string(height) + " refused");
        return;
    }
    width_ = width;
    height_ = height;
    fullScreen_ = fullScreen;
    changes_.push_back({width, height, fullScreen});
}

ScreenRect HeadlessScreen::safeArea() const {
    if (safeArea_) return *safeArea_;
    return {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
}

// ------------------------------------------------------------------------------------ quality

HeadlessQuality::HeadlessQuality() : names_{"VeryLow", "Low", "Medium", "High", "VeryHigh", "Ultra"} {}

void HeadlessQuality::setLevelNames(std::vector<std::string> names) {
    if (names.empty()) {
        Log::error("A quality level list needs at least one level");
        return;
    }
    names_ = std::move(names);
    level_ = std::clamp(level_, 0, static_cast<int>(names_.size()) - 1);
}

void HeadlessQuality::setQualityLevel(int index, bool applyExpensiveChanges) {
    levelRequests_.emplace_back(index, applyExpensiveChanges);
    const int last = static_cast<int>(names_.size()) - 1;
    const int level = std::clamp(index, 0, last);
    if (level != index)
        Log::warning("Quality level " + std::to_string(index) + " does not exist; using " + std::to_string(level));
    level_ = level;
}

void HeadlessQuality::setVSyncCount(int count) { vSync_ = std::max(0, count); }

void HeadlessQuality::setTargetFrameRate(int fps) {
    ++fpsWrites_;
    fps_ = fps;
}

// ------------------------------------------------------------------------------------ network

namespace {

class HeadlessPing final : public Ping {
public:
    HeadlessPing(std::string address, std::shared_ptr<const HeadlessNetwork::Clock> clock, std::optional<int> ms)
        : Ping(std::move(address)), clock_(std::move(clock)), ms_(ms) {
        if (const World* w = clock_->world) {
            startFrame_ = w->time().frameCount;
            startReal_ = w->time().realTime;
        } else {
            ms_.reset();
        }
    }
    bool isDone() const override {
        const World* w = clock_->world;
        if (!ms_ || !w) return false;
        const Time& t = w->time();
        return t.frameCount > startFrame_ && t.realTime + 1e-9 >= startReal_ + *ms_ / 1000.0;
    }
    int timeMs() const override { return isDone() ? *ms_ : -1; }

private:
    std::shared_ptr<const HeadlessNetwork::Clock> clock_;
    std::optional<int> ms_;
    std::int64_t startFrame_ = 0;
    double startReal_ = 0;
};

}  // namespace

HeadlessNetwork::HeadlessNetwork() : clock_(std::make_shared<Clock>()) {}

void HeadlessNetwork::setPingMs(std::optional<int> ms) {
    if (ms && *ms < 0) {
        Log::error("Ping latency " + std::to_string(*ms) + " ms refused; pings will not answer");
        ms.reset();
    }
    pingMs_ = ms;
}

void HeadlessNetwork::attach(const World* world) { clock_->world = world; }

std::shared_ptr<Ping> HeadlessNetwork::ping(std::string_view address) {
    pinged_.emplace_back(address);
    std::optional<int> ms = reachability_ == Reachability::NotReachable ? std::nullopt : pingMs_;
    if (!clock_->world && ms) Log::warning("Headless network has no world attached; this ping will not answer");
    return std::make_shared<HeadlessPing>(std::string(address), clock_, ms);
}

// ------------------------------------------------------------------------------------ browser, application

void HeadlessBrowser::openUrl(std::string_view url) {
    Log::info("Open address \"" + std::string(url) + "\"");
    opened_.emplace_back(url);
}

void HeadlessApplication::quit() {
    if (quitCount_ == 0) Log::info("Quit requested");
    ++quitCount_;
}

// ------------------------------------------------------------------------------------ clock

double HeadlessClock::worldTime() const { return world_ ? world_->time().realTime : 0.0; }

void HeadlessClock::set(LocalSeconds t) {
    reading_ = static_cast<double>(t);
    anchor_ = worldTime();
}

void HeadlessClock::advance(double seconds) {
    reading_ = static_cast<double>(localNow()) + seconds;
    anchor_ = worldTime();
}

void HeadlessClock::attach(const World* world) {
    const LocalSeconds now = localNow();
    world_ = world;
    set(now);
}

LocalSeconds HeadlessClock::localNow() const {
    return static_cast<LocalSeconds>(std::floor(reading_ + (worldTime() - anchor_)));
}

}  // namespace bg
