#pragma once
namespace bg {
// Registers the game's sound managers for scene files, events and messages (and the engine's
// audio source first, so references to sources carry its scene name). Idempotent.
void registerAudioGameTypes();
}  // namespace bg
