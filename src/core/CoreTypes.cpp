#include "core/CoreTypes.h"

#include "core/Audio.h"

namespace bg {

void registerCoreTypes() {
    registerAudioTypes();
    registerWidgetTypes();
    registerPhysicsTypes();
    registerAnimationTypes();
    registerRenderTypes();
    registerTweenTypes();
}

void registerAudioTypes() { registerType<AudioSource>("AudioSource"); }

}  // namespace bg
