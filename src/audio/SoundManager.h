#pragma once
// SoundManager: the menu scenes' music and effects (main menu, character store).
//
// Three sources: `musicSource` (music, looping), `sfxSource` (button click) and
// `levelFail_CompleteSource` (either jingle). Each operation sets a clip on one source and plays
// it; the volume-taking music operations then set that source's volume. Nothing mixes or fades.
//
// On creation the first manager of a scene publishes itself in `_SoundManager`; a second one while
// the first is alive destroys its own object. Either way the creating instance then fixes its own
// sources' flags (verifyAudioSources) and, when the player has stored a master volume ("Vol", from
// the settings panel), applies it (changeVolume). The manager lives and dies with its scene, so the next
// scene's manager claims `_SoundManager`.
//
// Every clip and source is required content: an operation on a missing source raises a fault,
// which the calling event or lifecycle call logs.
#include <memory>

#include "core/content/Assets.h"
#include "core/models/Audio.h"
#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"

namespace bg {

class SoundManager : public Component {
public:
    // Editor-set.
    std::shared_ptr<AudioClip> mainMenuSound;
    std::shared_ptr<AudioClip> gamePlaySound;
    std::shared_ptr<AudioClip> buttonClick;
    std::shared_ptr<AudioClip> levelFailed;
    std::shared_ptr<AudioClip> levelComplete;
    Weak<AudioSource> musicSource;
    Weak<AudioSource> sfxSource;
    Weak<AudioSource> levelFail_CompleteSource;

    static inline Weak<SoundManager> _SoundManager;

    void playMainMenuSounds();
    void playMainMenuSounds(float temp);
    void playGameplaySounds();
    void playGameplaySounds(float temp);
    void playButtonClickSound();
    void playLevelFailedSound();
    void playLevelCompleteSound();
    // sfxSource's volume from "SFXVol" (default 1).
    void sfxVolume();
    // The global output volume from "Vol" (default 1).
    void changeVolume();
    // Music loops, effects and jingles do not; none plays on its own at creation.
    void verifyAudioSources();

    void onCreate() override;

    static void describe(TypeBuilder<SoundManager>& t);
};

}  // namespace bg
