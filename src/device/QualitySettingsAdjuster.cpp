#include "device/QualitySettingsAdjuster.h"

#include <cmath>

#include "core/Prefs.h"
#include "core/Services.h"
#include "core/World.h"
#include "core/base/Log.h"
#include "progress/PrefKeys.h"

namespace bg {
namespace {

void setResolution(int width, int height) { Services::screen().setResolution(width, height, false); }

// The floor of the single-precision product, as the sizes are computed.
int scaled(float size, float factor) { return static_cast<int>(std::floor(size * factor)); }

struct QualityStep {
    int maxMemoryMB;  // inclusive; the last step takes everything above
    int level;
    const char* log;
    int frameRate;
};
constexpr QualityStep kQualitySteps[] = {
    {2048, 1, "Graphic Quality is Low", 30},
    {4096, 2, "Graphic Quality is Medium", 30},
    {6144, 3, "Graphic Quality is High", 40},
    {0, 4, "Graphic Quality is VeryHigh", 60},
};

}  // namespace

void QualitySettingsAdjuster::onCreate() {
    ScreenService& screen = Services::screen();
    screen.setFullScreen(true);
    if (Prefs::hasKey(keys::GotOriginals)) {
        screenWidth = static_cast<float>(Prefs::getInt(keys::OriginalResolutionWidth, 0));
        screenHeight = static_cast<float>(Prefs::getInt(keys::OriginalResolutionHeight, 0));
    } else {
        GetOriginalResolution();
    }
    if (thisSceneType == SceneType::Gameplay) {
        UseOptimalResolution();
        counter = Prefs::hasKey(keys::ScreenResolutionCounter) ? Prefs::getInt(keys::ScreenResolutionCounter, 0) : 0;
    } else {
        UseOriginalResolution();
    }
}

void QualitySettingsAdjuster::GetOriginalResolution() {
    const Resolution native = Services::screen().currentResolution();
    screenWidth = static_cast<float>(native.width);
    screenHeight = static_cast<float>(native.height);
    Prefs::setInt(keys::OriginalResolutionWidth, native.width);
    Prefs::setInt(keys::OriginalResolutionHeight, native.height);
    Prefs::setInt(keys::GotOriginals, 1);
}

void QualitySettingsAdjuster::beforeFirstFrame() {
    QualityService& quality = Services::quality();
    quality.setVSyncCount(0);
    world().time().fixedDeltaTime = kFixedStep;
    RAM = Services::device().systemMemoryMB();
    const QualityStep* step = &kQualitySteps[3];
    for (const QualityStep& s : kQualitySteps) {
        if (s.maxMemoryMB > 0 && RAM <= s.maxMemoryMB) {
            step = &s;
            break;
        }
    }
    quality.setQualityLevel(step->level, true);
    Log::info(step->log);
    if (quality.targetFrameRate() != step->frameRate) quality.setTargetFrameRate(step->frameRate);
}

void QualitySettingsAdjuster::update() {
    const Time& time = world().time();
    const float delta = static_cast<float>(time.deltaTime);
    timeleft -= delta;
    accum += static_cast<float>(time.timeScale) / delta;
    ++frames;
    if (timeleft <= 0.0f) {
        currentFrameRate = accum / static_cast<float>(frames);
        timeleft = 1.0f / updateRate;
        accum = 0;
        frames = 0;
    }
    if (thisSceneType != SceneType::Gameplay) return;
    if (currentFrameRate < kLowFrameRate) timer += delta;
    if (timer >= timerForFPS_Low) {
        timer = 0;
        if (counter <= 3) AdjustResolution();
    }
}

void QualitySettingsAdjuster::AdjustResolution() {
    auto step = [this](float factor) {
        const int w = scaled(screenWidth, factor);
        const int h = scaled(screenHeight, factor);
        setResolution(w, h);
        return std::pair{w, h};
    };
    auto store = [](std::pair<int, int> size, int storedCounter) {
        Prefs::setInt(keys::ScreenResolutionWidth, size.first);
        Prefs::setInt(keys::ScreenResolutionHeight, size.second);
        Prefs::setInt(keys::ScreenResolutionCounter, storedCounter);
    };
    // The first step stores the counter after raising it, the others before: kept as it is, since
    // the stored sequence 1, 1, 2, 3 is what existing installs hold.
    switch (counter) {
        case 0: {
            auto size = step(0.9f);
            counter = 1;
            store(size, counter);
            break;
        }
        case 1: store(step(0.8f), counter); counter = 2; break;
        case 2: store(step(0.7f), counter); counter = 3; break;
        case 3: store(step(0.6f), counter); counter = 4; break;
        default: break;
    }
}

void QualitySettingsAdjuster::UseOptimalResolution() {
    if (!Prefs::hasKey(keys::ScreenResolutionWidth)) return;
    setResolution(Prefs::getInt(keys::ScreenResolutionWidth, 0), Prefs::getInt(keys::ScreenResolutionHeight, 0));
}

void QualitySettingsAdjuster::UseOriginalResolution() {
    if (!Prefs::hasKey(keys::GotOriginals)) return;
    setResolution(Prefs::getInt(keys::OriginalResolutionWidth, 0), Prefs::getInt(keys::OriginalResolutionHeight, 0));
}

void QualitySettingsAdjuster::QualityChange() {
    if (Prefs::hasKey(keys::GotOriginals)) {
        UseOriginalResolution();
        Prefs::deleteKey(keys::ScreenResolutionWidth);
        Prefs::deleteKey(keys::ScreenResolutionCounter);
    }
    counter = 0;
    timer = 0;
}

void QualitySettingsAdjuster::ResetTimeLeft() { timeleft = 1.0f / updateRate; }

void QualitySettingsAdjuster::describe(TypeBuilder<QualitySettingsAdjuster>& t) {
    t.field("thisSceneType", &QualitySettingsAdjuster::thisSceneType);
    t.field("timerForFPS_Low", &QualitySettingsAdjuster::timerForFPS_Low);
    t.field("updateRate", &QualitySettingsAdjuster::updateRate);
    t.op("GetOriginalResolution", &QualitySettingsAdjuster::GetOriginalResolution);
    t.op("AdjustResolution", &QualitySettingsAdjuster::AdjustResolution);
    t.op("UseOptimalResolution", &QualitySettingsAdjuster::UseOptimalResolution);
    t.op("UseOriginalResolution", &QualitySettingsAdjuster::UseOriginalResolution);
    t.op("QualityChange", &QualitySettingsAdjuster::QualityChange);
    t.op("ResetTimeLeft", &QualitySettingsAdjuster::ResetTimeLeft);
}

}  // namespace bg
