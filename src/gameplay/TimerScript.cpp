#include "gameplay/TimerScript.h"

#include <cmath>

#include <fmt/format.h>

#include "core/SceneObject.h"
#include "core/World.h"
#include "gameplay/GameplayScript_Handler.h"

namespace bg {
namespace {
constexpr float kGraceAt = 0.5f;
// The ring fills 0.004 per 1/60 s of scaled time: 4.13 s at any frame rate, slowed by the pause.
constexpr double kRingPerSecond = 0.004 * 60.0;
constexpr float kRingFull = 0.99f;
constexpr float kRedBelow = 10.0f;
constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

std::size_t TimerScript::formatInto(char* out, float seconds) {
    // Minutes are kept where the integer conversion is defined, whatever time the content set.
    double minutes = std::floor(static_cast<double>(seconds) / 60.0);
    if (!(minutes > -1e15)) minutes = minutes < 0 ? -1e15 : 0;  // also NaN
    if (minutes > 1e15) minutes = 1e15;
    double within = std::floor(static_cast<double>(seconds) - minutes * 60.0);
    if (!(within >= 0)) within = 0;  // also NaN
    if (within > 59) within = 59;
    // "Time Left: " and two at most 20-digit numbers fit; a longer text is cut, never overrun.
    const auto written = fmt::format_to_n(out, kTextCapacity, "Time Left: {:02}:{:02}",
                                          static_cast<long long>(minutes), static_cast<int>(within));
    return written.size < kTextCapacity ? written.size : kTextCapacity;
}

std::string TimerScript::format(float seconds) {
    char text[kTextCapacity];
    return std::string(text, formatInto(text, seconds));
}

void TimerScript::beforeFirstFrame() { startRoutine(StartCoundownTimer(), "StartCoundownTimer"); }

// Only the time in which the player can act counts (GameplayScript_Handler::levelInPlay); without
// a controller every frame counts.
bool TimerScript::counting() const {
    const GameplayScript_Handler* controller = GameplayScript_Handler::gsh.get();
    return !controller || controller->levelInPlay();
}

Routine TimerScript::StartCoundownTimer() {
    if (stopTimer) co_return;
    co_await wait::seconds(0.01);
    TextLabel& label = *timerText;
    char text[kTextCapacity];
    label.assignText(std::string_view(text, formatInto(text, time)));
    if (time < kRedBelow) label.color = kRed;
    // The next step is a new run on this component: its first part happens now, in this frame.
    startRoutine(StartCoundownTimer(), "StartCoundownTimer");
}

void TimerScript::lateUpdate() {
    // Every frame of play counts in full, so the countdown keeps time at any frame rate (a step
    // per 0.01 s would count only every second frame at 144 fps).
    if (!stopTimer && counting()) time -= static_cast<float>(world().time().deltaTime);
    if (time <= kGraceAt && !stopTimer) {
        stopTimer = true;
        GameplayScript_Handler::gsh->rewardedAd->setActive(true);
    }
    if (!stopTimer) return;
    Image& ring = *GameplayScript_Handler::gsh->spinnerImage;
    if (!stopSpinner && counting())
        ring.setFillAmount(ring.fillAmount() + static_cast<float>(kRingPerSecond * world().time().deltaTime));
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
