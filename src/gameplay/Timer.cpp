#include "gameplay/Timer.h"

#include <fmt/format.h>

#include "core/SceneObject.h"
#include "core/base/Log.h"
#include "gameplay/GameplayScript_Handler.h"
#include "progress/PlayerSettings.h"

namespace bg {

void Timer::StartTimer() {
    // Relaxed mode: the clock is not shown and never runs out.
    if (settings::relaxedMode()) {
        img->setActive(false);
        uiText->setText("");
        return;
    }
    remainingDuration = Duration;
    startRoutine(UpdateTimer(), "UpdateTimer");
}

Routine Timer::UpdateTimer() {
    while (remainingDuration >= 0) {
        uiText->setText(fmt::format("{:02}:{:02}", remainingDuration / 60, remainingDuration % 60));
        remainingDuration -= 1;
        co_await wait::seconds(1.0);
        co_await wait::nextFrame();
        // The level's outcome stops the clock: it cannot fail a level already won or lost.
        const GameplayScript_Handler* controller = GameplayScript_Handler::gsh.get();
        if (controller && controller->outcome() != LevelOutcome::None) co_return;
    }
    Log::info("End");
    GameplayScript_Handler::gsh->levelFailedDialoug();
}

void Timer::EndThis() {
    remainingDuration = 0;
    uiText->setText("0");
    img->setActive(false);
    object().removeComponent(this);
}

void Timer::describe(TypeBuilder<Timer>& t) {
    t.field("uiText", &Timer::uiText);
    t.field("img", &Timer::img);
    t.field("Duration", &Timer::Duration);
    t.field("remainingDuration", &Timer::remainingDuration);
    t.op("StartTimer", &Timer::StartTimer);
    t.op("EndThis", &Timer::EndThis);
}

}  // namespace bg
