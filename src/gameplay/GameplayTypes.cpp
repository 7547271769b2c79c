#include "gameplay/GameplayTypes.h"

#include "core/SceneObject.h"
#include "core/content/Reflect.h"
#include "gameplay/Button_Handler.h"
#include "gameplay/CameraRotater.h"
#include "gameplay/EnableDisableSwitch.h"
#include "gameplay/GameplayScript_Handler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/LevelModel_Handler.h"
#include "gameplay/PlayerPosition.h"
#include "gameplay/Shinning.h"
#include "gameplay/TaskHandeler.h"
#include "gameplay/TimeScaleScript.h"
#include "gameplay/Timer.h"
#include "gameplay/TimerScript.h"
#include "gameplay/TriggerAction.h"
#include "gameplay/Typer_Text.h"
#include "gameplay/WallINOUT.h"

namespace bg {

static_assert(IsRecord<LevelTask>::value, "LevelTask is read from scene files as a record");

void registerGameplayTypes() {
    registerType<GameplayScript_Handler>("GameplayScript_Handler");
    registerType<LevelManager>("LevelManager");
    registerType<LevelModel_Handler>("LevelModel_Handler");
    registerType<TaskHandeler>("TaskHandeler");
    registerType<TriggerAction>("TriggerAction");
    registerType<Button_Handler>("Button_Handler");
    registerType<TimerScript>("TimerScript");
    registerType<Timer>("Timer");
    registerType<WallINOUT>("WallINOUT");
    registerType<Typer_Text>("Typer_Text");
    registerType<Shinning>("Shinning");
    registerType<EnableDisableSwitch>("EnableDisableSwitch");
    registerType<PlayerPosition>("PlayerPosition");
    registerType<CameraRotater>("CameraRotater");
    registerType<TimeScaleScript>("TimeScaleScript");
}

namespace {
void checkGameplayContent(ContentCheck& check) {
    GameplayScript_Handler::checkContent(check);
    LevelManager::checkContent(check);
}
}  // namespace

RunModule gameplayModule() { return {"gameplay", registerGameplayTypes, nullptr, checkGameplayContent}; }

}  // namespace bg
