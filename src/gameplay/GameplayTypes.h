#pragma once

namespace bg {

// Registers the components of the gameplay scene for scene files.
void registerGameplayTypes();

}  // namespace bg
