#include "gameplay/GameplayScript_Handler.h"

#include <cmath>

#include "audio/GamePlaySoundManager.h"
#include "audio/SoundManager.h"
#include "core/Input.h"
#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/SingleInstance.h"
#include "core/World.h"
#include "core/base/Fault.h"
#include "core/base/Log.h"
#include "core/content/ContentCheck.h"
#include "core/models/Audio.h"
#include "core/models/CharacterMotion.h"
#include "gameplay/GameplaySupport.h"
#include "gameplay/LevelManager.h"
#include "gameplay/LevelModel_Handler.h"
#include "gameplay/TaskHandeler.h"
#include "gameplay/TimerScript.h"
#include "progress/PrefKeys.h"
#include "progress/StoreScriptHandler.h"

namespace bg {
namespace {

constexpr double kPausedTimeScale = 0.01;
constexpr float kLoadingBarStep = 0.003f;
constexpr int kCountStep = 25;
constexpr int kMainMenuScene = 1;

// The movement controls (the level manager's `playerUi`), shown at their size or scaled away.
void showMovementControls(bool shown) {
    if (LevelManager* manager = LevelManager::instance.get()) gameplay::setUniformScale(manager->playerUi, shown ? 1.0f : 0.0f);
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void GameplayScript_Handler::onCreate() {
    world().setTimeScale(1.0);
    claimSingleInstance(gsh, *this, {InstanceRule::FirstWinsNewcomerStays});
    hideButtons();
}

void GameplayScript_Handler::beforeFirstFrame() {
    selectedLevel = Prefs::getInt(keys::SelectedLevel, 0);
    unlockedLevel = Prefs::getInt(keys::TotalLevelsUnlocked, 0);
    if (Prefs::getInt(keys::ComingFromGP, 0) == 0) Prefs::setInt(keys::ComingFromGP, 1);
    if (selectedLevel < 0 || selectedLevel >= levelCount()) {
        if (levelCount() == 0) raiseFault("GameplayScript_Handler.Levels is empty: there is no level to play");
        Log::warning("GameplayScript_Handler: SelectedLevel " + std::to_string(selectedLevel) +
                     " names no level (there are " + std::to_string(levelCount()) + "); playing level 0");
        selectedLevel = 0;
        Prefs::setInt(keys::SelectedLevel, 0);
    }
    spawnLevel(selectedLevel);
    startRoutine(loadingScreenHandler(), "loadingScreenHandler");
}

void GameplayScript_Handler::lateUpdate() {
    if (Input::backPressed()) pauseGameDialoug();
    // After this frame's routines (the player's hand-overs and outcomes). The marker may already
    // have had its own late update: one that comes back refreshes at once.
    const LevelManager* manager = LevelManager::instance.get();
    if (HudNavigation* hud = manager ? manager->hudNavigation.get() : nullptr) {
        const SceneObject* paused = pauseScreen.get();
        const bool shown = levelInPlay() && !(paused && paused->activeInHierarchy());
        if (hud->enabled() != shown) {
            hud->setEnabled(shown);
            if (shown) hud->refresh();
        }
    }
}

void GameplayScript_Handler::physicsStep() {
    if (!Isloading) return;
    Image& bar = *LoadingImage;
    bar.setFillAmount(bar.fillAmount() + kLoadingBarStep);
    if (bar.fillAmount() == 1.0f) Isloading = false;
}

// ---------------------------------------------------------------- level start and loading

void GameplayScript_Handler::spawnLevel(int temp) {
    SceneObject& root = *at(Levels, temp, "GameplayScript_Handler.Levels");
    root.setActive(true);
    currentLevelModel = root.getComponent<LevelModel_Handler>();
    if (!currentLevelModel) raiseFault("level root " + root.path() + " has no LevelModel_Handler");
}

Routine GameplayScript_Handler::loadingScreenHandler() {
    loadingScreen->setActive(true);
    co_await wait::seconds(loadingScreenDisplayTime);
    loadingScreen->setActive(false);
    LevelModel_Handler& model = *currentLevelModel;
    if (!model.containsCutScene) {
        ObjectiveDialoug();
        co_return;
    }
    // The cutscene is watched, not played: neither the HUD buttons nor the movement controls.
    hideButtons();
    showMovementControls(false);
    // The model's hand-over runs on this controller, as the model's own routine would.
    startRoutine(model.cutSceneCalled(), "cutSceneCalled");
    co_await wait::seconds(static_cast<double>(currentLevelModel->cutSceneDuration) * 0.5);
    skipCutScene->setActive(true);
}

// ---------------------------------------------------------------- buttons and dialogs

void GameplayScript_Handler::hideButtons() {
    for (const auto& button : gpButtons) button->setActive(false);
}

void GameplayScript_Handler::showButtons() {
    for (const auto& button : gpButtons) button->setActive(true);
}

void GameplayScript_Handler::ObjectiveDialoug() {
    if (primaryObjectives) return;
    primaryObjectives = true;
    objDialoug->setActive(true);
    objText->setText(currentLevelModel->primaryObjective);
    // The dialog takes the input of the HUD under it: its buttons and the movement controls wait
    // for its close (showButtons, Task_Handler_Script).
    hideButtons();
    showMovementControls(false);
}

void GameplayScript_Handler::skipButtonPressed() { currentLevelModel->skipCutScene = true; }

void GameplayScript_Handler::displayTimerScript() {
    LevelModel_Handler& model = *currentLevelModel;
    if (model.isTimeOn) model.timerScript->object().setActive(true);
}

void GameplayScript_Handler::Task_Handler_Script() {
    SceneObject& root = *at(Levels, selectedLevel, "GameplayScript_Handler.Levels");
    TaskHandeler* tasks = root.getComponent<TaskHandeler>();
    if (!tasks) raiseFault("level root " + root.path() + " has no TaskHandeler");
    tasks->setEnabled(true);
    // Play begins: the movement controls the objective dialog held back.
    showMovementControls(true);
}

LevelModel_Handler* GameplayScript_Handler::returnLevelModelHandler() const { return currentLevelModel.get(); }

void GameplayScript_Handler::playButtonSound() {
    if (SoundManager* sounds = SoundManager::_SoundManager.get()) sounds->playButtonClickSound();
}

void GameplayScript_Handler::volume() {
    const float v = Prefs::hasKey(keys::Volume) ? Prefs::getFloat(keys::Volume, 1.0f) : 1.0f;
    Audio::setMasterVolume(v);
    volumeSlider->setValue(v);
}

// ---------------------------------------------------------------- pause

void GameplayScript_Handler::pauseGameDialoug() {
    world().setTimeScale(kPausedTimeScale);
    gameplay::requestInterstitial("GameplayScript_Handler.pauseGameDialoug");
    // The panel takes the input of the buttons under it: they go while it is up, and come back
    // with resume only if they were shown.
    if (!pauseScreen->activeSelf()) {
        buttonsUnderPause_ = false;
        for (const auto& button : gpButtons) buttonsUnderPause_ = buttonsUnderPause_ || button->activeSelf();
        hideButtons();
    }
    pauseScreen->setActive(true);
}

void GameplayScript_Handler::resumeGameplay() {
    pauseScreen->setActive(false);
    world().setTimeScale(1.0);
    if (buttonsUnderPause_ && outcome_ == LevelOutcome::None) showButtons();
    buttonsUnderPause_ = false;
}

// ---------------------------------------------------------------- outcome

void GameplayScript_Handler::levelFail_CompleteStatusEvent(bool temp) {
    if (!settleOutcome(temp ? LevelOutcome::Complete : LevelOutcome::Failed, "levelFail_CompleteStatusEvent")) return;
    startRoutine(levelFail_CompleteStatus(temp), "levelFail_CompleteStatus");
}

bool GameplayScript_Handler::settleOutcome(LevelOutcome outcome, const char* caller) {
    if (outcome_ != LevelOutcome::None) {
        Log::warning(std::string("GameplayScript_Handler: ") + caller + " ignored: level " +
                     std::to_string(selectedLevel) + " is already " +
                     (outcome_ == LevelOutcome::Complete ? "complete" : "failed"));
        return false;
    }
    outcome_ = outcome;
    // Play ends here: no countdown, grace ring or extra-time offer behind an outcome panel, and
    // the player's body takes no more stick or keys.
    if (LevelModel_Handler* model = currentLevelModel.get()) {
        if (TimerScript* countdown = model->timerScript.get()) {
            countdown->stopTimer = true;
            countdown->stopSpinner = true;
        }
    }
    if (SceneObject* button = rewardedAd.get()) button->setActive(false);
    hideButtons();
    if (LevelManager* manager = LevelManager::instance.get()) {
        if (SceneObject* player = manager->player.get()) {
            if (auto* body = player->getComponent<CharacterController>()) body->setEnabled(false);
        }
    }
    return true;
}

bool GameplayScript_Handler::levelInPlay() const {
    if (outcome_ != LevelOutcome::None || !primaryObjectives) return false;
    const SceneObject* dialog = objDialoug.get();
    const SceneObject* loading = loadingScreen.get();
    if ((dialog && dialog->activeInHierarchy()) || (loading && loading->activeInHierarchy())) return false;
    const LevelManager* manager = LevelManager::instance.get();
    const SceneObject* player = manager ? manager->player.get() : nullptr;
    return player && player->activeInHierarchy();
}

Routine GameplayScript_Handler::levelFail_CompleteStatus(bool temp) {
    hideButtons();
    RotateCam->setActive(true);
    LevelManager& manager = *LevelManager::instance;
    manager.playerCam->setActive(false);
    gameplay::setUniformScale(manager.playerUi, 0.0f);
    manager.ScreenUIDisable();
    co_await wait::seconds(5.5);
    if (temp) showCompletePanel();
    else startRoutine(LevelFailedPanel(), "LevelFailedPanel");
}

void GameplayScript_Handler::levelCompleteDialoug() {
    if (settleOutcome(LevelOutcome::Complete, "levelCompleteDialoug")) showCompletePanel();
}

void GameplayScript_Handler::showCompletePanel() {
    GamePlaySoundManager& sounds = *GamePlaySoundManager::GSM;
    sounds.BackGroundMusic();
    sounds.LevelCompleteMusicStop();
    RotateCam->setActive(false);
    LevelManager& manager = *LevelManager::instance;
    manager.playerCam->setActive(true);
    // The level is over: its movement controls go, whichever way the outcome came.
    gameplay::setUniformScale(manager.playerUi, 0.0f);
    completeScreen->setActive(true);
    gameplay::requestInterstitial("GameplayScript_Handler.levelCompleteDialoug");
    gameplay::logLevelWon("GameplayScript_Handler.levelCompleteDialoug");

    // The unlock and the reward are stored together: a crash never keeps one without the other.
    PrefsWriteGroup completion;
    // Unlock only from the highest unlocked level, and never past the last one.
    const int played = Prefs::getInt(keys::SelectedLevel, 0);
    const int unlocked = Prefs::getInt(keys::TotalLevelsUnlocked, 0);
    if (played == unlocked && unlocked < levelCount() - 1) {
        Prefs::setInt(keys::TotalLevelsUnlocked, unlocked + 1);
        unlockedLevel = Prefs::getInt(keys::TotalLevelsUnlocked, 0);
    }

    // Paid on every completion, replays included; without a wallet neither reward nor count-up.
    StoreScriptHandler* wallet = StoreScriptHandler::storeScript.get();
    if (!wallet) return;
    const int reward = wallet->getRewardOfLevel(selectedLevel);
    wallet->addCoins(reward);
    completion.commit();
    totalCoins = wallet->getTotalEarnedCoins();
    tc = reward;
    startRoutine(delayedTotalCoinAdder(), "delayedTotalCoinAdder");
    startRoutine(delayedTotalCoinAdderLevelend(), "delayedTotalCoinAdderLevelend");
}

namespace {
// Shows 0, 25, 50, ... one step per wait and then the target itself, so the label ends on the
// figure the player was paid. A target of 0 or less leaves the label as it is. The counter is
// wide so that a target near the int limit cannot overflow it.
Routine countUp(Weak<TextLabel> label, int target, double pause) {
    if (target <= 0) co_return;
    for (long long i = 0; i < target; i += kCountStep) {
        co_await wait::seconds(pause);
        label->setText(std::to_string(i));
    }
    co_await wait::seconds(pause);
    label->setText(std::to_string(target));
}
}  // namespace

Routine GameplayScript_Handler::delayedTotalCoinAdder() { return countUp(totalCoinsEarned, totalCoins, 0.01); }

Routine GameplayScript_Handler::delayedTotalCoinAdderLevelend() { return countUp(EndLevelcoins, tc, 0.03); }

void GameplayScript_Handler::levelFailedDialoug() {
    if (settleOutcome(LevelOutcome::Failed, "levelFailedDialoug")) startRoutine(LevelFailedPanel(), "LevelFailedPanel");
}

Routine GameplayScript_Handler::LevelFailedPanel() {
    FailedScreenpanel->setActive(true);
    GamePlaySoundManager::GSM->LevelFailMusic();
    GamePlaySoundManager::GSM->BackGroundMusicStop();
    LevelManager& manager = *LevelManager::instance;
    gameplay::setUniformScale(manager.playerUi, 0.0f);
    manager.ScreenUIDisable();
    co_await wait::seconds(2.0);
    gameplay::requestInterstitial("GameplayScript_Handler.LevelFailedPanel");
    failedScreen->setActive(true);
    gameplay::logLevelFailed("GameplayScript_Handler.LevelFailedPanel");
    world().setTimeScale(kPausedTimeScale);
    FailedScreenpanel->setActive(false);
    GamePlaySoundManager::GSM->BackGroundMusic();
    GamePlaySoundManager::GSM->LevelFailMusicStop();
}

// ---------------------------------------------------------------- scene changes

void GameplayScript_Handler::restartGame() {
    loadingScreen->setActive(true);
    world().setTimeScale(1.0);
    startRoutine(LoadScene(), "LoadScene");
}

Routine GameplayScript_Handler::LoadScene() {
    loadingScreen->setActive(true);
    std::shared_ptr<SceneLoad> load = world().loadSceneAsync(world().activeSceneName());
    if (!load) co_return;  // logged by the world
    // A load replaced by a later request reports failed and never done.
    while (!load->done() && !load->failed()) {
        const float progress = load->progress();
        loading_Text->setText(std::to_string(static_cast<int>(std::trunc(progress * 100.0f))) + "%");
        if (Image* bar = LoadingImage.get()) bar->setFillAmount(progress);
        co_await wait::nextFrame();
    }
}

void GameplayScript_Handler::home() {
    loadingScreen->setActive(true);
    world().setTimeScale(1.0);
    world().loadSceneAsync(kMainMenuScene);
}

void GameplayScript_Handler::next() {
    world().setTimeScale(1.0);
    const int played = Prefs::getInt(keys::SelectedLevel, 0);
    if (played >= levelCount() - 1) {
        home();
        return;
    }
    Prefs::setInt(keys::SelectedLevel, played + 1);
    world().loadScene(world().activeSceneName());
}

// ---------------------------------------------------------------- extra time

void GameplayScript_Handler::VideoRewarded() {
    if (outcome_ != LevelOutcome::None) {
        Log::warning("GameplayScript_Handler: VideoRewarded ignored: level " + std::to_string(selectedLevel) +
                     " already has its outcome");
        return;
    }
    TimerScript& countdown = *currentLevelModel->timerScript;
    countdown.time += timeToBeAlotedAfterRewardedVideo;
    countdown.stopTimer = false;
    countdown.stopSpinner = false;
    // The countdown ended its own chain when it stopped; this starts the next one.
    startRoutine(countdown.StartCoundownTimer(), "StartCoundownTimer");
    rewardedAd->setActive(false);
    spinnerImage->setFillAmount(0.0f);
}

// ---------------------------------------------------------------- registration

void GameplayScript_Handler::describe(TypeBuilder<GameplayScript_Handler>& t) {
    using G = GameplayScript_Handler;
    t.field("Levels", &G::Levels);
    t.field("gpButtons", &G::gpButtons);
    t.field("loadingScreen", &G::loadingScreen);
    t.field("loadingScreenDisplayTime", &G::loadingScreenDisplayTime);
    t.field("LoadingImage", &G::LoadingImage);
    t.field("Isloading", &G::Isloading);
    t.field("loading_Text", &G::loading_Text);
    t.field("objDialoug", &G::objDialoug);
    t.field("objText", &G::objText);
    t.field("skipCutScene", &G::skipCutScene);
    t.field("pauseScreen", &G::pauseScreen);
    t.field("completeScreen", &G::completeScreen);
    t.field("FailedScreenpanel", &G::FailedScreenpanel);
    t.field("failedScreen", &G::failedScreen);
    t.field("RotateCam", &G::RotateCam);
    t.field("totalCoinsEarned", &G::totalCoinsEarned);
    t.field("EndLevelcoins", &G::EndLevelcoins);
    t.field("timerText", &G::timerText);
    t.field("timeBar", &G::timeBar);
    t.field("rewardedAd", &G::rewardedAd);
    t.field("spinnerImage", &G::spinnerImage);
    t.field("timeToBeAlotedAfterRewardedVideo", &G::timeToBeAlotedAfterRewardedVideo);
    t.field("volumeSlider", &G::volumeSlider);
    t.field("selectedLevel", &G::selectedLevel);
    t.field("unlockedLevel", &G::unlockedLevel);
    // Code-set state, registered so that scripts can read it.
    t.field("primaryObjectives", &G::primaryObjectives);
    t.field("totalCoins", &G::totalCoins);
    t.field("tc", &G::tc);
    t.op("hideButtons", &G::hideButtons);
    t.op("showButtons", &G::showButtons);
    t.op("ObjectiveDialoug", &G::ObjectiveDialoug);
    t.op("skipButtonPressed", &G::skipButtonPressed);
    t.op("displayTimerScript", &G::displayTimerScript);
    t.op("Task_Handler_Script", &G::Task_Handler_Script);
    t.op("returnLevelModelHandler", [](G& g) { g.returnLevelModelHandler(); });
    t.op("playButtonSound", &G::playButtonSound);
    t.op("pauseGameDialoug", &G::pauseGameDialoug);
    t.op("resumeGameplay", &G::resumeGameplay);
    t.op("restartGame", &G::restartGame);
    t.op("home", &G::home);
    t.op("next", &G::next);
    t.op("levelFail_CompleteStatusEvent", &G::levelFail_CompleteStatusEvent);
    t.op("levelCompleteDialoug", &G::levelCompleteDialoug);
    t.op("levelFailedDialoug", &G::levelFailedDialoug);
    t.op("VideoRewarded", &G::VideoRewarded);
    t.op("volume", &G::volume);
    t.op("delayedTotalCoinAdderLevelend",
         [](G& g) { g.startRoutine(g.delayedTotalCoinAdderLevelend(), "delayedTotalCoinAdderLevelend"); });
}

// The wallet pays every level a reward, by level index.
void GameplayScript_Handler::checkContent(ContentCheck& check) {
    // A folder without a gameplay scene (a demonstration, a menu fixture) has no levels: what it
    // does have is checked on its own.
    auto controllers = check.componentsOfType("GameplayScript_Handler");
    if (controllers.empty()) return;
    const FoundComponent& gameplay = controllers.front();
    const std::size_t levelCount = gameplay.count("Levels");
    const std::string levelsAt = ContentCheck::where(gameplay, "GameplayScript_Handler", "Levels");
    if (levelCount == 0) check.problem(gameplay, "GameplayScript_Handler.Levels", "lists no level");

    auto wallets = check.componentsOfType("StoreScriptHandler");
    if (wallets.empty() && !check.partial()) check.problem("build.json", "", "", "no scene holds the wallet StoreScriptHandler");
    for (const FoundComponent& w : wallets)
        if (w.count("rewardPerLevels") < levelCount)
            check.problem(w, "StoreScriptHandler.rewardPerLevels",
                          "has " + std::to_string(w.count("rewardPerLevels")) + " rewards for " +
                              std::to_string(levelCount) + " levels (" + levelsAt + ")");
}

}  // namespace bg
