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

// ------------------------------------------------------------------------------------ browser

void HeadlessBrowser::openUrl(std::string_view url) {
    Log::info("Open address \"" + std::string(url) + "\"");
    opened_.emplace_back(url);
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
