#include "gameplay/WallINOUT.h"

#include "core/SceneObject.h"

namespace bg {

void WallINOUT::WallIn() {
    Wall->setActive(true);
    Player->setActive(true);
}

void WallINOUT::WallOut(float delay) { startRoutine(wallout(delay), "wallout"); }

Routine WallINOUT::wallout(float delay) {
    co_await wait::seconds(delay);
    Wall->setActive(false);
    Player->setActive(false);
}

void WallINOUT::describe(TypeBuilder<WallINOUT>& t) {
    t.field("Wall", &WallINOUT::Wall);
    t.field("Player", &WallINOUT::Player);
    t.op("WallIn", &WallINOUT::WallIn);
    t.op("WallOut", &WallINOUT::WallOut);
}

}  // namespace bg
