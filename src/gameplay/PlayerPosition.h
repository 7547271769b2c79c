#pragma once
// PlayerPosition: moves the level manager's player to a spawn point (position, then rotation).
#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"

namespace bg {

class PlayerPosition : public Component {
public:
    Weak<SceneObject> Task_spawn;

    void Change_Position();

    static void describe(TypeBuilder<PlayerPosition>& t);
};

}  // namespace bg
