#pragma once
#include "core/Run.h"

namespace bg {
// The engine models' module: their types; at the end of a run, no audio device, full volume and
// no animation-set source.
RunModule coreModule();

// Registers every engine component type for scene files, events and messages. Idempotent.
void registerCoreTypes();

// One per engine area, each defined next to its components.
void registerAudioTypes();
void registerWidgetTypes();
void registerPhysicsTypes();
void registerAnimationTypes();
void registerRenderTypes();
void registerTweenTypes();
}  // namespace bg
