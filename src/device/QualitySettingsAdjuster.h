#pragma once
// QualitySettingsAdjuster: the quality level and frame rate by the device's memory, and, in the
// gameplay scene, the rendering resolution stepped down while the frame rate stays low.
//
// On creation: full screen on; the native resolution is recorded once ("GotOriginals",
// "OriginalResolutionWidth/Height") or read back; a gameplay scene then takes the last reduced
// resolution if one is stored and its step counter; a menu scene restores the native resolution.
// Before the first frame: vsync off, a fixed physics step of 0.0334 s, and the quality level and
// target frame rate for the memory (up to 2048 MB: level 1, 30 fps; to 4096: 2, 30; to 6144: 3,
// 40; above: 4, 60), logged as "Graphic Quality is Low|Medium|High|VeryHigh".
//
// Every frame the frame rate is measured over intervals of 1 / updateRate seconds of scaled
// time, each sample being time scale / scaled frame time (the real rate, also while the time
// scale is 0.01). In a gameplay scene, low readings (below 20) add the scaled frame time to
// `timer` (which a good reading does not reset); at `timerForFPS_Low` it goes back to 0 and the
// next resolution step applies: 90 %, 80 %, 70 %, 60 % of the native size, each size the floor of
// the single-precision product. The stored counter after the steps reads 1, 1, 2, 3 while the
// counter in memory reads 1, 2, 3, 4, so a gameplay scene that starts from a stored 1, 2 or 3
// repeats the last factor at its first step.
//
// The per-frame path does a handful of float operations: no allocation, no preference access.
#include <array>

#include "core/Component.h"
#include "core/content/Reflect.h"

namespace bg {

class QualitySettingsAdjuster : public Component {
public:
    enum class SceneType { Mainmenu = 0, Gameplay = 1 };
    static constexpr float kLowFrameRate = 20.0f;
    static constexpr double kFixedStep = 0.0334;

    // Editor-set.
    SceneType thisSceneType = SceneType::Mainmenu;
    float timerForFPS_Low = 0;

    // Runtime state.
    float currentFrameRate = 0;
    float updateRate = 1.0f;
    float accum = 0;
    int frames = 0;
    float timeleft = 0;
    int counter = 0;
    float timer = 0;
    float screenWidth = 0;
    float screenHeight = 0;
    int RAM = 0;

    void GetOriginalResolution();
    void AdjustResolution();
    void UseOptimalResolution();
    void UseOriginalResolution();
    void QualityChange();
    void ResetTimeLeft();

    void onCreate() override;
    void beforeFirstFrame() override;
    void update() override;

    static void describe(TypeBuilder<QualitySettingsAdjuster>& t);
};

template <>
struct EnumNames<QualitySettingsAdjuster::SceneType> {
    static constexpr std::array<const char*, 2> names{"Mainmenu", "Gameplay"};
};

}  // namespace bg
