#include "audio/AudioTypes.h"

#include "audio/GamePlaySoundManager.h"
#include "audio/SoundManager.h"
#include "core/models/CoreTypes.h"
#include "core/content/Reflect.h"

namespace bg {

RunModule audioModule() { return {"audio", registerAudioGameTypes}; }

void registerAudioGameTypes() {
    // The managers' source fields name the AudioSource type: it must be registered under its
    // scene name before they are described.
    registerAudioTypes();
    registerType<SoundManager>("SoundManager");
    registerType<GamePlaySoundManager>("GamePlaySoundManager");
}

}  // namespace bg
