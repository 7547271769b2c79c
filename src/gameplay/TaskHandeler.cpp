#include "gameplay/TaskHandeler.h"

#include "audio/GamePlaySoundManager.h"
#include "core/SceneObject.h"
#include "core/base/Fault.h"
#include "core/base/Log.h"
#include "gameplay/GameplaySupport.h"
#include "gameplay/LevelManager.h"

namespace bg {

void LevelTask::describe(RecordBuilder<LevelTask>& r) {
    r.field("TaskDiscription", &LevelTask::TaskDiscription);
    r.field("Tasks", &LevelTask::Tasks);
}

void TaskHandeler::beforeFirstFrame() {
    // The first task is looked up before anything changes.
    LevelTask& task = at(levelTask, taskNo, "TaskHandeler.levelTask");
    Change_Dress();
    LevelManager& manager = *LevelManager::instance;
    Transform& spawn = playerSpawn->transform();
    Transform& body = manager.player->transform();
    body.setPosition(spawn.position());
    body.setRotation(spawn.rotation());
    manager.PlayerEnable(0.0f);
    manager.ScreenUIEnable();
    manager.taskDisc->setText(task.TaskDiscription);
    task.Tasks->setActive(true);
}

void TaskHandeler::StartNewTask(float delay) {
    const int count = static_cast<int>(levelTask.size());
    if (taskNo + 1 >= count || taskNo < 0) {
        Log::error("TaskHandeler on " + object().path() + ": StartNewTask on task " + std::to_string(taskNo) +
                   " of " + std::to_string(count) + ": there is no next task; nothing changes");
        return;
    }
    LevelTask& current = at(levelTask, taskNo, "TaskHandeler.levelTask");
    current.Tasks->setActive(false);
    PlayerCam->setActive(false);
    GamePlaySoundManager::GSM->BackGroundMusicStop();
    ++taskNo;
    LevelManager& manager = *LevelManager::instance;
    manager.ScreenUIDisable();
    manager.player->setActive(false);
    gameplay::setUniformScale(manager.playerUi, 0.0f);
    startRoutine(ActivateAfterCutscene(delay), "ActivateAfterCutscene");
}

// Re-reads `taskNo` when it wakes, so two quick hand-overs both show the later task.
Routine TaskHandeler::ActivateAfterCutscene(float delay) {
    at(levelTask, taskNo, "TaskHandeler.levelTask").Tasks->setActive(true);
    co_await wait::seconds(delay);
    LevelManager& manager = *LevelManager::instance;
    manager.taskDisc->setText(at(levelTask, taskNo, "TaskHandeler.levelTask").TaskDiscription);
    manager.ScreenUIEnable();
    PlayerCam->setActive(true);
    GamePlaySoundManager::GSM->BackGroundMusic();
    manager.player->setActive(true);
    gameplay::setUniformScale(manager.playerUi, 1.0f);
}

void TaskHandeler::Change_Dress() {
    const int set = int(Causal_dress) + int(Office_dress) + int(Party_dress);
    if (set != 1) return;
    const int outfit = Causal_dress ? 0 : Office_dress ? 1 : 2;
    at(dresses, outfit, "TaskHandeler.dresses")->setActive(true);
}

void TaskHandeler::describe(TypeBuilder<TaskHandeler>& t) {
    using T = TaskHandeler;
    t.field("levelTask", &T::levelTask);
    t.field("taskNo", &T::taskNo);
    t.field("playerSpawn", &T::playerSpawn);
    t.field("PlayerCam", &T::PlayerCam);
    t.field("dresses", &T::dresses);
    t.field("Causal_dress", &T::Causal_dress);
    t.field("Office_dress", &T::Office_dress);
    t.field("Party_dress", &T::Party_dress);
    t.op("StartNewTask", &T::StartNewTask);
    t.op("Change_Dress", &T::Change_Dress);
}

}  // namespace bg
