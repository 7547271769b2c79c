#include "audio/SoundManager.h"

#include "core/SingleInstance.h"
#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/World.h"
#include "progress/PrefKeys.h"

namespace bg {

void SoundManager::playMainMenuSounds() { musicSource->playClip(mainMenuSound); }

void SoundManager::playMainMenuSounds(float temp) {
    musicSource->playClip(mainMenuSound);
    musicSource->setVolume(temp);
}

void SoundManager::playGameplaySounds() { musicSource->playClip(gamePlaySound); }

void SoundManager::playGameplaySounds(float temp) {
    musicSource->playClip(gamePlaySound);
    musicSource->setVolume(temp);
}

void SoundManager::playButtonClickSound() { sfxSource->playClip(buttonClick); }

void SoundManager::playLevelFailedSound() { levelFail_CompleteSource->playClip(levelFailed); }

void SoundManager::playLevelCompleteSound() { levelFail_CompleteSource->playClip(levelComplete); }

void SoundManager::sfxVolume() { sfxSource->setVolume(Prefs::getFloat(keys::SFXVol, 1.0f)); }

void SoundManager::changeVolume() { Audio::setMasterVolume(Prefs::getFloat(keys::Vol, 1.0f)); }

void SoundManager::verifyAudioSources() {
    musicSource->playOnCreate = false;
    musicSource->setLoop(true);
    sfxSource->playOnCreate = false;
    sfxSource->setLoop(false);
    levelFail_CompleteSource->playOnCreate = false;
    levelFail_CompleteSource->setLoop(false);
}

void SoundManager::onCreate() {
    claimSingleInstance(_SoundManager, *this);
    verifyAudioSources();
    // The player's master volume from the settings panel, once one is stored; the sound toggle
    // then works from it as before.
    if (Prefs::hasKey(keys::Vol)) changeVolume();
}

void SoundManager::describe(TypeBuilder<SoundManager>& t) {
    t.field("mainMenuSound", &SoundManager::mainMenuSound);
    t.field("gamePlaySound", &SoundManager::gamePlaySound);
    t.field("buttonClick", &SoundManager::buttonClick);
    t.field("levelFailed", &SoundManager::levelFailed);
    t.field("levelComplete", &SoundManager::levelComplete);
    t.field("musicSource", &SoundManager::musicSource);
    t.field("sfxSource", &SoundManager::sfxSource);
    t.field("levelFail_CompleteSource", &SoundManager::levelFail_CompleteSource);
    t.op("playMainMenuSounds", [](SoundManager& s) { s.playMainMenuSounds(); });
    t.op("playMainMenuSounds", &SoundManager::playMainMenuSounds);
    t.op("playGameplaySounds", [](SoundManager& s) { s.playGameplaySounds(); });
    t.op("playGameplaySounds", &SoundManager::playGameplaySounds);
    t.op("playButtonClickSound", &SoundManager::playButtonClickSound);
    t.op("playLevelFailedSound", &SoundManager::playLevelFailedSound);
    t.op("playLevelCompleteSound", &SoundManager::playLevelCompleteSound);
    t.op("sfxVolume", &SoundManager::sfxVolume);
    t.op("changeVolume", &SoundManager::changeVolume);
    t.op("verifyAudioSources", &SoundManager::verifyAudioSources);
}

}  // namespace bg
