#pragma once
namespace bg {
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
