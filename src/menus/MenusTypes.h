#pragma once

#include "core/Run.h"

namespace bg {

// The menus module: its types and the content checks of level selection, the store and the
// customization catalogue.
RunModule menusModule();

// Registers the components of the menu scenes for scene files.
void registerMenusTypes();

}  // namespace bg
