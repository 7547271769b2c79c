#include "audio/GamePlaySoundManager.h"

#include "core/SingleInstance.h"
#include "core/SceneObject.h"
#include "core/World.h"

namespace bg {
namespace {

// The clip stays assigned after a stop, so the source always names what it last held.
void stopOn(const Weak<AudioSource>& source, const std::shared_ptr<AudioClip>& clip) {
    AudioSource& s = *source;
    s.clip = clip;
    s.stop();
}

}  // namespace

void GamePlaySoundManager::BackGroundMusic() { BackGround->playClip(gamePlaySound); }
void GamePlaySoundManager::BackGroundMusicStop() { stopOn(BackGround, gamePlaySound); }
void GamePlaySoundManager::LevelFailMusic() { levelFail_Source->playClip(levelFailed); }
void GamePlaySoundManager::LevelFailMusicStop() { stopOn(levelFail_Source, levelFailed); }
void GamePlaySoundManager::LevelCompleteMusic() { levelComplete_Source->playClip(levelComplete); }
void GamePlaySoundManager::LevelCompleteMusicStop() { stopOn(levelComplete_Source, levelComplete); }
void GamePlaySoundManager::ButtonClickMusic() { Button_Click->playClip(buttonClick); }
void GamePlaySoundManager::Baby_cried() { Baby_Cry->playClip(babyCry); }
void GamePlaySoundManager::Baby_criedStop() { stopOn(Baby_Cry, babyCry); }
void GamePlaySoundManager::PlayPickUpSound() { pickUpSound->play(); }
void GamePlaySoundManager::DropSound() { Drop->play(); }

void GamePlaySoundManager::CatSound() {
    AudioSource& s = *cat;
    s.play();
    s.setLoop(enabled());
}

void GamePlaySoundManager::CatSoundExit() {
    AudioSource& s = *cat;
    s.stop();
    s.setLoop(false);
}

void GamePlaySoundManager::BirdSound() {
    AudioSource& s = *bird;
    s.play();
    s.setLoop(true);
}

void GamePlaySoundManager::BirdSoundEit() {
    AudioSource& s = *bird;
    s.stop();
    s.setLoop(false);
}

void GamePlaySoundManager::CheckAudio() {
    // BackGround, Baby_Cry, cat and bird keep what the scene sets.
    levelFail_Source->playOnCreate = false;
    levelComplete_Source->playOnCreate = false;
    Button_Click->playOnCreate = false;
    pickUpSound->playOnCreate = false;
    Drop->playOnCreate = false;
}

void GamePlaySoundManager::beforeFirstFrame() {
    claimSingleInstance(GSM, *this);
    CheckAudio();
    BackGroundMusicStop();
}

void GamePlaySoundManager::describe(TypeBuilder<GamePlaySoundManager>& t) {
    using G = GamePlaySoundManager;
    t.field("gamePlaySound", &G::gamePlaySound);
    t.field("buttonClick", &G::buttonClick);
    t.field("levelFailed", &G::levelFailed);
    t.field("levelComplete", &G::levelComplete);
    t.field("babyCry", &G::babyCry);
    t.field("BackGround", &G::BackGround);
    t.field("levelFail_Source", &G::levelFail_Source);
    t.field("levelComplete_Source", &G::levelComplete_Source);
    t.field("Button_Click", &G::Button_Click);
    t.field("Baby_Cry", &G::Baby_Cry);
    t.field("pickUpSound", &G::pickUpSound);
    t.field("Drop", &G::Drop);
    t.field("cat", &G::cat);
    t.field("bird", &G::bird);
    t.op("BackGroundMusic", &G::BackGroundMusic);
    t.op("BackGroundMusicStop", &G::BackGroundMusicStop);
    t.op("LevelFailMusic", &G::LevelFailMusic);
    t.op("LevelFailMusicStop", &G::LevelFailMusicStop);
    t.op("LevelCompleteMusic", &G::LevelCompleteMusic);
    t.op("LevelCompleteMusicStop", &G::LevelCompleteMusicStop);
    t.op("ButtonClickMusic", &G::ButtonClickMusic);
    t.op("Baby_cried", &G::Baby_cried);
    t.op("Baby_criedStop", &G::Baby_criedStop);
    t.op("PlayPickUpSound", &G::PlayPickUpSound);
    t.op("DropSound", &G::DropSound);
    t.op("CatSound", &G::CatSound);
    t.op("CatSoundExit", &G::CatSoundExit);
    t.op("BirdSound", &G::BirdSound);
    t.op("BirdSoundEit", &G::BirdSoundEit);
    t.op("CheckAudio", &G::CheckAudio);
}

}  // namespace bg
