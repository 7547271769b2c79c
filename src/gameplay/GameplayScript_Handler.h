#pragma once
// GameplayScript_Handler: the one controller of the gameplay scene. It runs what happens around a
// level: which level root is played ("SelectedLevel"), the loading panel and the hand-over from
// the opening cutscene, the objective dialog, pause and resume, the outcome panels with their
// interstitial, analytics event, unlock, reward and coin count-ups, the restart, home and next
// scene changes, and the extra-time grant of timed levels.
//
// Time scale: 1 while playing and on the complete panel; 0.01 (not 0) while the pause or the fail
// panel is up, so scaled waits and motion run a hundred times slower. Every scene change started
// here sets it back to 1 first.
//
// On creation it publishes itself in `gsh` when no live controller holds it; the level model and
// the countdowns reach it there. A stored "SelectedLevel" outside the level list plays level 0
// (with a warning, and the key is set to 0 so every later reader agrees on the level being played).
//
// One outcome per level: the first of levelFail_CompleteStatusEvent, levelCompleteDialoug and
// levelFailedDialoug decides it for good. It stops the countdown and its grace ring, hides the
// extra-time button and the HUD buttons (`gpButtons`, as the pause panel does while it is up) and
// takes the stick and the keys from the player's CharacterController; any
// later outcome call changes nothing and logs one warning. So a won level left on "Well done!"
// never turns into "Try again?", and a hazard after the finish pays and fails nothing.
//
// The level is in play (levelInPlay) only while the player can act: the objective has been shown
// and closed, no loading panel covers the level, the player is shown (a task's cutscene hides it)
// and there is no outcome yet. The countdown counts that time alone, and the HUD marker on the
// player (LevelManager.hudNavigation) is enabled for it alone: never under an outcome panel, the
// objective, the pause panel or a cutscene. A full-screen ad holds the
// whole game (ads/AdSdk.h), and the pause panel slows it by the time scale.
//
// The complete panel counts its level-coins label up to the reward this level paid and its
// balance label up to the new balance, 25 at a time, ending on the exact figure.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"
#include "core/models/Widgets.h"

namespace bg {

class ContentCheck;
class LevelModel_Handler;

enum class LevelOutcome : std::uint8_t { None, Complete, Failed };

class GameplayScript_Handler : public Component {
public:
    // Editor-set.
    std::vector<Weak<SceneObject>> Levels;     // one root per level, index = level number
    std::vector<Weak<SceneObject>> gpButtons;  // hidden while a cutscene or an outcome plays
    Weak<SceneObject> loadingScreen;
    float loadingScreenDisplayTime = 0.0f;
    Weak<Image> LoadingImage;
    bool Isloading = false;  // the bar fills on every physics step while set; code only clears it
    Weak<TextLabel> loading_Text;
    Weak<SceneObject> objDialoug;
    Weak<TextLabel> objText;
    Weak<SceneObject> skipCutScene;
    Weak<SceneObject> pauseScreen;
    Weak<SceneObject> completeScreen;
    Weak<SceneObject> FailedScreenpanel;
    Weak<SceneObject> failedScreen;
    Weak<SceneObject> RotateCam;
    Weak<TextLabel> totalCoinsEarned;
    Weak<TextLabel> EndLevelcoins;
    Weak<TextLabel> timerText;
    Weak<SceneObject> timeBar;
    Weak<SceneObject> rewardedAd;
    Weak<Image> spinnerImage;
    float timeToBeAlotedAfterRewardedVideo = 0.0f;
    Weak<Slider> volumeSlider;

    // Set by code.
    int selectedLevel = 0;
    int unlockedLevel = 0;

    static inline Weak<GameplayScript_Handler> gsh;

    void hideButtons();
    void showButtons();
    // Shows the objective dialog once per level, with the HUD buttons and movement controls
    // hidden under it until showButtons and Task_Handler_Script (its close) bring them back.
    void ObjectiveDialoug();
    void skipButtonPressed();
    void displayTimerScript();
    void Task_Handler_Script();
    LevelModel_Handler* returnLevelModelHandler() const;
    void playButtonSound();
    void pauseGameDialoug();
    void resumeGameplay();
    void restartGame();
    void home();
    void next();
    void levelFail_CompleteStatusEvent(bool temp);
    void levelCompleteDialoug();
    void levelFailedDialoug();
    void VideoRewarded();
    void volume();
    Routine delayedTotalCoinAdderLevelend();

    bool primaryObjectivesShown() const { return primaryObjectives; }
    LevelOutcome outcome() const { return outcome_; }
    bool levelInPlay() const;
    int totalCoinsTarget() const { return totalCoins; }
    int levelCoinsTarget() const { return tc; }

    void onCreate() override;
    void beforeFirstFrame() override;
    void lateUpdate() override;
    void physicsStep() override;

    static void describe(TypeBuilder<GameplayScript_Handler>& t);
    // The content rules of its fields that span scenes (core/content/ContentCheck.h).
    static void checkContent(ContentCheck& check);

private:
    void spawnLevel(int temp);
    Routine loadingScreenHandler();
    Routine levelFail_CompleteStatus(bool temp);
    Routine delayedTotalCoinAdder();
    Routine LevelFailedPanel();
    Routine LoadScene();
    int levelCount() const { return static_cast<int>(Levels.size()); }
    // Records the level's one outcome and ends play; false, with a warning naming `caller`, when
    // the level already has one.
    bool settleOutcome(LevelOutcome outcome, const char* caller);
    void showCompletePanel();

    bool primaryObjectives = false;
    Weak<LevelModel_Handler> currentLevelModel;
    int totalCoins = 0;
    int tc = 0;  // the level-coins label's target: the reward this level paid
    LevelOutcome outcome_ = LevelOutcome::None;
    bool buttonsUnderPause_ = false;  // the HUD buttons the pause panel hid, to show again on resume
};

}  // namespace bg
