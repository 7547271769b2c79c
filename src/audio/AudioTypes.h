#pragma once
#include "core/Run.h"

namespace bg {
// The sound managers' module: their types (they publish themselves; the run forgets them).
RunModule audioModule();

// Registers the game's sound managers for scene files, events and messages (and the engine's
// audio source first, so references to sources carry its scene name). Idempotent.
void registerAudioGameTypes();
}  // namespace bg
