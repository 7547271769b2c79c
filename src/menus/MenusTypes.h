#pragma once

namespace bg {

// Registers the components of the menu scenes for scene files.
void registerMenusTypes();

}  // namespace bg
