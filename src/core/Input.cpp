#include "core/Input.h"

#include "core/base/Log.h"

namespace bg {
namespace {
// The frame stamp during which the back key counts as pressed; -1 for none.
std::int64_t backFrame = -1;
}  // namespace

void Input::pressBack() { backFrame = Log::frame() + 1; }

bool Input::backPressed() { return backFrame >= 0 && backFrame == Log::frame(); }

void Input::reset() { backFrame = -1; }

}  // namespace bg
