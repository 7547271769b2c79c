#pragma once
// The game's modules, in order: what every run of the program (runner, desktop, tests) is built
// from. The list itself is in Modules.cpp.
#include <span>

#include "core/Run.h"

namespace bg {

std::span<const RunModule> gameModules();

}  // namespace bg
