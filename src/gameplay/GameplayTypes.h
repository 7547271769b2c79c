#pragma once

#include "core/Run.h"

namespace bg {

// The gameplay module: its types and the levels' content check.
RunModule gameplayModule();

// Registers the components of the gameplay scene for scene files.
void registerGameplayTypes();

}  // namespace bg
