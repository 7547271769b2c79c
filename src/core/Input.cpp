#include "core/Input.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "core/base/Log.h"

namespace bg {
namespace {
// The frame stamp during which the back key counts as pressed; -1 for none.
std::int64_t backFrame = -1;
std::int64_t switchFrame[2] = {-1, -1};
glm::vec2 move{0.0f};
}  // namespace

void Input::pressBack() { backFrame = Log::frame() + 1; }

bool Input::backPressed() { return backFrame >= 0 && backFrame == Log::frame(); }

void Input::pressSwitch(ModeSwitch which) { switchFrame[int(which)] = Log::frame() + 1; }

bool Input::switchPressed(ModeSwitch which) {
    const std::int64_t at = switchFrame[int(which)];
    return at >= 0 && at == Log::frame();
}

void Input::setMoveAxis(glm::vec2 axis) {
    if (!(std::isfinite(axis.x) && std::isfinite(axis.y))) axis = {0.0f, 0.0f};
    axis = glm::clamp(axis, glm::vec2(-1.0f), glm::vec2(1.0f));
    float length = glm::length(axis);
    move = length > 1.0f ? axis / length : axis;
}

glm::vec2 Input::moveAxis() { return move; }

void Input::reset() {
    backFrame = -1;
    switchFrame[0] = switchFrame[1] = -1;
    move = {0.0f, 0.0f};
}

}  // namespace bg
