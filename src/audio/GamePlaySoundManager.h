#pragma once
// GamePlaySoundManager: the gameplay scene's music and effects, each on a source of its own.
//
// Before its first frame the first manager publishes itself in `GSM` (a second one while the first
// is alive destroys its own object), turns play-on-creation off for the jingle, click, pick-up and
// drop sources (CheckAudio) and stops the background music: the level starts it when the player
// gets control (BackGroundMusic) and stops it when control is taken away.
//
// The gameplay controller relies on this call order around its outcome panels:
//   fail panel:      LevelFailMusic, BackGroundMusicStop; 2 s later BackGroundMusic, LevelFailMusicStop
//   complete dialog: BackGroundMusic, LevelCompleteMusicStop
//
// The manager sets no volume and changes no loop flag except those of `cat` and `bird`. Every clip
// and source is required content: an operation on a missing source raises a fault.
#include <memory>

#include "core/content/Assets.h"
#include "core/models/Audio.h"
#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"

namespace bg {

class GamePlaySoundManager : public Component {
public:
    // Editor-set clips.
    std::shared_ptr<AudioClip> gamePlaySound;
    std::shared_ptr<AudioClip> buttonClick;
    std::shared_ptr<AudioClip> levelFailed;
    std::shared_ptr<AudioClip> levelComplete;
    std::shared_ptr<AudioClip> babyCry;
    // Editor-set sources; the last four play the clip set on the source itself.
    Weak<AudioSource> BackGround;
    Weak<AudioSource> levelFail_Source;
    Weak<AudioSource> levelComplete_Source;
    Weak<AudioSource> Button_Click;
    Weak<AudioSource> Baby_Cry;
    Weak<AudioSource> pickUpSound;
    Weak<AudioSource> Drop;
    Weak<AudioSource> cat;
    Weak<AudioSource> bird;

    static inline Weak<GamePlaySoundManager> GSM;

    void BackGroundMusic();
    void BackGroundMusicStop();
    void LevelFailMusic();
    void LevelFailMusicStop();
    void LevelCompleteMusic();
    void LevelCompleteMusicStop();
    void ButtonClickMusic();
    void Baby_cried();
    void Baby_criedStop();
    void PlayPickUpSound();
    void DropSound();
    // Loops while this manager is enabled.
    void CatSound();
    void CatSoundExit();
    void BirdSound();
    void BirdSoundEit();
    void CheckAudio();

    void beforeFirstFrame() override;

    static void describe(TypeBuilder<GamePlaySoundManager>& t);
};

}  // namespace bg
