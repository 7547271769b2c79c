#include "gameplay/LevelModel_Handler.h"

#include "core/SceneObject.h"
#include "gameplay/GameplayScript_Handler.h"
#include "gameplay/TimerScript.h"
#include "progress/PlayerSettings.h"

namespace bg {

void LevelModel_Handler::beforeFirstFrame() {
    TimerScript& countdown = *timerScript;
    GameplayScript_Handler& controller = *GameplayScript_Handler::gsh;
    countdown.time = timeAloted;
    countdown.timerText = controller.timerText;
    // Relaxed mode plays a timed level as an untimed one: no countdown, no fail on time and so no
    // extra-time offer.
    if (isTimeOn && !settings::relaxedMode()) {
        countdown.object().setActive(true);
        countdown.stopSpinner = false;
        countdown.stopTimer = false;
        controller.timeBar->setActive(true);
    } else {
        countdown.object().setActive(false);
        countdown.stopSpinner = true;
        countdown.stopTimer = true;
        controller.timeBar->setActive(false);
    }
}

Routine LevelModel_Handler::cutSceneCalled() {
    co_await wait::seconds(cutSceneDuration);
    if (skipCutScene) co_return;
    GameplayScript_Handler& controller = *GameplayScript_Handler::gsh;
    controller.showButtons();
    controller.ObjectiveDialoug();
}

void LevelModel_Handler::skipCutSceneHandler() {
    skipCutScene = true;
    GameplayScript_Handler& controller = *GameplayScript_Handler::gsh;
    controller.showButtons();
    controller.ObjectiveDialoug();
}

void LevelModel_Handler::describe(TypeBuilder<LevelModel_Handler>& t) {
    using L = LevelModel_Handler;
    t.field("primaryObjective", &L::primaryObjective);
    t.field("secondaryObjectives", &L::secondaryObjectives);
    t.field("containsCutScene", &L::containsCutScene);
    t.field("skipCutScene", &L::skipCutScene);
    t.field("cutSceneDuration", &L::cutSceneDuration);
    t.field("timeAloted", &L::timeAloted);
    t.field("timerScript", &L::timerScript);
    t.field("isTimeOn", &L::isTimeOn);
    t.op("cutSceneCalled", [](L& l) { l.startRoutine(l.cutSceneCalled(), "cutSceneCalled"); });
    t.op("skipCutSceneHandler", &L::skipCutSceneHandler);
}

}  // namespace bg
