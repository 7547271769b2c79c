#pragma once
#include "core/Run.h"

namespace bg {
// The progress module: its types; a run starts and ends with the counters cache forgotten and a
// fresh save record, and its world follows the player's settings (PlayerSettings.h).
RunModule progressModule();

// Registers the progress components (the wallet) for scene files, events and messages; the
// customization catalogue PlayerData is a record and is read through its own describe. Idempotent.
void registerProgressTypes();
}  // namespace bg
