#include "gameplay/TimerScript.h"

#include <cmath>

#include <fmt/format.h>

#include "core/SceneObject.h"
#include "core/World.h"
#include "gameplay/GameplayScript_Handler.h"

namespace bg {
namespace {
constexpr float kGraceAt = 0.5f;
constexpr float kRingStep = 0.004f;
constexpr float kRingFull = 0.99f;
constexpr float kRedBelow = 10.0f;
constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

std::string TimerScript::format(float seconds) {
    const double minutes = std::floor(static_cast<double>(seconds) / 60.0);
    double within = std::floor(static_cast<double>(seconds) - minutes * 60.0);
    if (within < 0) within = 0;
    if (within > 59) within = 59;
    return fmt::format("Time Left: {:02}:{:02}", static_cast<long long>(minutes), static_cast<int>(within));
}

void TimerScript::beforeFirstFrame() { startRoutine(StartCoundownTimer(), "StartCoundownTimer"); }

Routine TimerScript::StartCoundownTimer() {
    if (stopTimer) co_return;
    time -= static_cast<float>(world().time().deltaTime);
    co_await wait::seconds(0.01);
    TextLabel& label = *timerText;
    label.setText(format(time));
    if (time < kRedBelow) label.color = kRed;
    // The next step is a new run on this component: its first part happens now, in this frame.
    startRoutine(StartCoundownTimer(), "StartCoundownTimer");
}

void TimerScript::lateUpdate() {
    if (time <= kGraceAt && !stopTimer) {
        stopTimer = true;
        GameplayScript_Handler::gsh->rewardedAd->setActive(true);
    }
    if (!stopTimer) return;
    Image& ring = *GameplayScript_Handler::gsh->spinnerImage;
    if (!stopSpinner) ring.setFillAmount(ring.fillAmount() + kRingStep);
    if (ring.fillAmount() > kRingFull) {
        GameplayScript_Handler::gsh->levelFail_CompleteStatusEvent(false);
        object().setActive(false);
    }
}

void TimerScript::describe(TypeBuilder<TimerScript>& t) {
    t.field("timerText", &TimerScript::timerText);
    t.field("time", &TimerScript::time);
    t.field("stopTimer", &TimerScript::stopTimer);
    t.field("stopSpinner", &TimerScript::stopSpinner);
    t.op("StartCoundownTimer", [](TimerScript& s) { s.startRoutine(s.StartCoundownTimer(), "StartCoundownTimer"); });
}

}  // namespace bg
