#include "core/models/CoreTypes.h"

#include "core/models/Audio.h"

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
