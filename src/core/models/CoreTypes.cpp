#include "core/models/CoreTypes.h"

#include "core/content/ContentCheck.h"
#include "core/models/Animation.h"
#include "core/models/Audio.h"
#include "core/models/CharacterMotion.h"
#include "core/models/Physics.h"
#include "core/models/Tween.h"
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
// Physics contacts and tweens: every world of a run has both from its start.
constexpr MakeSystem kCoreSystems[] = {makeSystem<PhysicsSystem>, makeSystem<TweenSystem>};

// The engine operations that run their own component's events, for the content check's event loops.
void checkCoreContent(ContentCheck& check) {
    check.raises("Button", "click", {"onClick"});
    check.raises("Slider", "setValue", {"onValueChanged"});
    check.raises("CutscenePlayer", "play", {"sequence", "onStopped"});
    check.raises("CutscenePlayer", "stop", {"onStopped"});
}
}  // namespace

RunModule coreModule() {
    return {"core", registerCoreTypes,
            [](Run& run) {
                run.atEnd([device = Audio::device(), volume = Audio::masterVolume(),
                           music = Audio::channelVolume(AudioChannel::Music),
                           effects = Audio::channelVolume(AudioChannel::Effects), textScale = TextLabel::textScale(),
                           sets = AnimationSets::source()] {
                    Audio::install(device);
                    Audio::setMasterVolume(volume);
                    Audio::setChannelVolume(AudioChannel::Music, music);
                    Audio::setChannelVolume(AudioChannel::Effects, effects);
                    TextLabel::setTextScale(textScale);
                    AnimationSets::setSource(sets);
                });
                Audio::install(nullptr);
                Audio::setMasterVolume(1.0f);
                Audio::setChannelVolume(AudioChannel::Music, 1.0f);
                Audio::setChannelVolume(AudioChannel::Effects, 1.0f);
                TextLabel::setTextScale(1.0f);
                AnimationSets::setSource({});
            },
            checkCoreContent, kCoreSystems};
}

void registerAudioTypes() { registerType<AudioSource>("AudioSource"); }

}  // namespace bg
