#include "core/models/CoreTypes.h"

#include "core/models/Animation.h"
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

namespace {
void resetModels() {
    Audio::install(nullptr);
    Audio::setMasterVolume(1.0f);
    AnimationSets::setSource({});
}
}  // namespace

RunModule coreModule() {
    return {"core", registerCoreTypes, [](Run& run) {
                resetModels();
                run.atEnd(resetModels);
            }};
}

void registerAudioTypes() { registerType<AudioSource>("AudioSource"); }

}  // namespace bg
