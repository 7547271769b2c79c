#include "core/models/CoreTypes.h"

#include "core/models/Animation.h"
#include "core/models/Audio.h"
#include "core/models/CharacterMotion.h"
#include "core/models/Physics.h"
#include "core/models/Tween.h"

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
// Physics contacts and tweens: every world of a run has both from its start.
constexpr MakeSystem kCoreSystems[] = {makeSystem<PhysicsSystem>, makeSystem<TweenSystem>};
}  // namespace

RunModule coreModule() {
    return {"core", registerCoreTypes,
            [](Run& run) {
                run.atEnd([device = Audio::device(), volume = Audio::masterVolume(), sets = AnimationSets::source()] {
                    Audio::install(device);
                    Audio::setMasterVolume(volume);
                    AnimationSets::setSource(sets);
                });
                Audio::install(nullptr);
                Audio::setMasterVolume(1.0f);
                AnimationSets::setSource({});
            },
            kCoreSystems};
}

void registerAudioTypes() { registerType<AudioSource>("AudioSource"); }

}  // namespace bg
