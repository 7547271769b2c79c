#include "gameplay/PlayerPosition.h"

#include "core/SceneObject.h"
#include "gameplay/LevelManager.h"

namespace bg {

void PlayerPosition::Change_Position() {
    Transform& spawn = Task_spawn->transform();
    Transform& body = LevelManager::instance->player->transform();
    body.setPosition(spawn.position());
    body.setRotation(spawn.rotation());
}

void PlayerPosition::describe(TypeBuilder<PlayerPosition>& t) {
    t.field("Task_spawn", &PlayerPosition::Task_spawn);
    t.op("Change_Position", &PlayerPosition::Change_Position);
}

}  // namespace bg
