#pragma once
// WallINOUT: shows a wall with its companion object, or hides both after a delay. Each WallOut
// runs a routine of its own; a WallIn during the wait does not cancel it.
#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"

namespace bg {

class WallINOUT : public Component {
public:
    Weak<SceneObject> Wall;
    Weak<SceneObject> Player;

    void WallIn();
    void WallOut(float delay);

    static void describe(TypeBuilder<WallINOUT>& t);

private:
    Routine wallout(float delay);
};

}  // namespace bg
