#include "core/models/CoreTypes.h"

#include "core/models/Animation.h"
#include "core/models/Audio.h"
#include "core/models/CharacterMotion.h"
#include "core/models/Widgets.h"

namespace bg {

void registerCoreTypes() {
    registerAudioTypes();
    registerWidgetTypes();
    registerPhysicsTypes();
    registerAnimationTypes();
    registerCharacterMotionTypes();
    registerRenderTypes();
    registerTweenTypes();
}

namespace {
void resetModels() {
    Audio::install(nullptr);
    Audio::setMasterVolume(1.0f);
    Audio::setChannelVolume(AudioChannel::Music, 1.0f);
    Audio::setChannelVolume(AudioChannel::Effects, 1.0f);
    TextLabel::setTextScale(1.0f);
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
