// The gameplay controller on the fixture content: loading, cutscene hand-over, pause, outcomes,
// scene changes and the extra-time grant.
#include <gtest/gtest.h>

#include "support/ParamNames.h"

#include <algorithm>

#include "audio/GamePlaySoundManager.h"
#include "core/Input.h"
#include "progress/StoreScriptHandler.h"
#include "core/models/Audio.h"
#include "core/models/CharacterMotion.h"
#include "GameplayFixture.h"
#include "gameplay/LevelManager.h"
#include "gameplay/LevelModel_Handler.h"
#include "gameplay/TaskHandeler.h"
#include "gameplay/TimerScript.h"

namespace bg::test {
namespace {

// Plays whole levels on the fixture's scene and checks what the controller shows, stores and
// reports. A test sets any stored progress, calls play() with a level index, advances frames, then
// triggers the controller through its methods, a button or the back key. framesUntil() turns waits
// into frame counts at 60 per second, so 5.5 s must be exactly 330 frames. Results are read from
// active panels, label texts, Prefs, and the recorded ads, analytics events and log. Parameterised
// fixtures repeat one sequence over a table of cases.
class GameplaySceneTest : public GameplayFixture {};

TEST_F(GameplaySceneTest, LevelWithoutCutsceneShowsTheObjectiveAsTheLoadingPanelHides) {
    play(0);
    run.frame();  // before the controller's first frame: level 0 is spawned, the panel is up
    EXPECT_TRUE(active("Levels/Level0"));
    EXPECT_FALSE(active("Levels/Level1"));
    EXPECT_TRUE(active("Canvas/Loading"));
    EXPECT_FALSE(active("Canvas/Objective"));
    EXPECT_EQ(Prefs::getInt(keys::ComingFromGP, 0), 1);
    const int frames = framesUntil([&] { return !active("Canvas/Loading"); });
    EXPECT_EQ(frames, 60);  // 1 s at 60 frames per second
    EXPECT_TRUE(active("Canvas/Objective"));
    EXPECT_EQ(text("Canvas/Objective/Text"), "Feed the baby");
    // Ten seconds is longer than the whole 4 s cutscene of level 1, so a skip button offered by
    // mistake would have appeared by now.
    run.runFor(10);
    EXPECT_FALSE(active("Canvas/Skip"));
    // The untimed level hides the countdown and keeps it stopped.
    EXPECT_FALSE(active("Countdown"));
    EXPECT_FALSE(active("Canvas/TimeBar"));
    EXPECT_TRUE(get<TimerScript>("Countdown").stopTimer);
}

TEST_F(GameplaySceneTest, LoadingBarFillsOnPhysicsStepsThenStops) {
    play(0);
    auto& bar = get<Image>("Canvas/Loading/Bar");
    int steps = 0;
    // 0.003 per physics step: 334 steps of 0.02 s reach the clamp at 1.
    while (controller().Isloading && steps < 1000) {
        // The frame is as long as one physics step, so counting frames counts the steps that fill
        // the bar.
        run.frame(0.02);
        ++steps;
    }
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1.0f);
    // 333 steps give 0.999 and 334 give 1.002, which is clamped to 1. The margin of one allows for
    // rounding in the repeated additions.
    EXPECT_NEAR(steps, 334, 1);
}

TEST_F(GameplaySceneTest, CutsceneShowsSkipAtHalfAndTheObjectiveAtTheEnd) {
    play(1);
    const int loading = framesUntil([&] { return !active("Canvas/Loading"); });
    // One starting frame plus the 60 frames of the 1 s loading time. The level 0 test runs that
    // first frame separately and so counts 60.
    ASSERT_EQ(loading, 61);
    EXPECT_FALSE(active("Canvas/PauseButton"));
    EXPECT_FALSE(active("Canvas/Objective"));
    EXPECT_EQ(framesUntil([&] { return active("Canvas/Skip"); }), 120);  // D/2 = 2 s
    EXPECT_FALSE(active("Canvas/Objective"));
    EXPECT_EQ(framesUntil([&] { return active("Canvas/Objective"); }), 120);  // D = 4 s after loading
    EXPECT_FALSE(active("Canvas/PauseButton"));  // shown, and hidden under the modal dialog
    EXPECT_TRUE(controller().primaryObjectivesShown());
}

TEST_F(GameplaySceneTest, SkipButtonPressedOnlySetsTheFlagAndTheContentShowsTheRest) {
    play(1);
    framesUntil([&] { return active("Canvas/Skip"); });
    auto& model = get<LevelModel_Handler>("Levels/Level1");
    controller().skipButtonPressed();
    EXPECT_TRUE(model.skipCutScene);
    EXPECT_FALSE(active("Canvas/Objective"));  // the flag only
    ASSERT_TRUE(get<Button>("Canvas/Skip").click());  // the fixture's button also shows both
    EXPECT_TRUE(active("Canvas/Objective"));
    EXPECT_FALSE(active("Canvas/PauseButton"));  // under the modal dialog
    // A marker text: if the cutscene's routine opened the objective again, it would overwrite
    // this.
    get<TextLabel>("Canvas/Objective/Text").setText("changed");
    // The skip button appeared at 2 s of a 4 s cutscene, so 3 s more passes its end by about a
    // second.
    run.runFor(3);  // past the end of the cutscene: its routine adds nothing, the dialog is not redone
    EXPECT_EQ(text("Canvas/Objective/Text"), "changed");
}

TEST_F(GameplaySceneTest, SkipCutSceneHandlerShowsTheObjectiveAtOnce) {
    play(1);
    // One second of loading and one of cutscene, so the skip comes before the button would have
    // been offered.
    run.runFor(2);
    get<LevelModel_Handler>("Levels/Level1").skipCutSceneHandler();
    EXPECT_TRUE(active("Canvas/Objective"));
    EXPECT_FALSE(active("Canvas/PauseButton"));  // shown, and hidden under the modal dialog
    // This runs to 6 s, past the cutscene's normal end at 5 s, where a routine that ignored the
    // skip would act.
    run.runFor(4);
    EXPECT_FALSE(active("Canvas/PauseButton"));  // the routine's end shows nothing after a skip
}

TEST_F(GameplaySceneTest, BackKeyPausesAndResumeRestoresTimeScale) {
    play(0);
    run.runFor(2);
    Input::pressBack();
    // The key press is only recorded by the call above; the controller reacts to it during a
    // frame.
    run.frame();
    EXPECT_DOUBLE_EQ(run.world.time().timeScale, 0.01);
    EXPECT_TRUE(active("Canvas/Pause"));
    EXPECT_EQ(run.ads.count("loadInterstitial"), 1);
    // No frame runs between the click and the checks, so resuming has to take effect inside the
    // click itself.
    ASSERT_TRUE(get<Button>("Canvas/Pause/Resume").click());
    EXPECT_DOUBLE_EQ(run.world.time().timeScale, 1.0);
    EXPECT_FALSE(active("Canvas/Pause"));
}

TEST_F(GameplaySceneTest, BackKeyOverTheFailPanelRepeatsPauseAndResumeLeavesTheFailPanel) {
    play(0);
    run.runFor(2);
    // Called directly, this skips the 5.5 s wait of the status event, so 2.1 s is enough to get
    // past the 2 s banner to the panel.
    controller().levelFailedDialoug();
    run.runFor(2.1);
    ASSERT_TRUE(active("Canvas/Failed"));
    ASSERT_DOUBLE_EQ(run.world.time().timeScale, 0.01);
    // The failure has already requested an interstitial, so the pause is measured against this
    // count and not against zero.
    const int before = run.ads.count("loadInterstitial");
    Input::pressBack();
    run.frame();
    EXPECT_DOUBLE_EQ(run.world.time().timeScale, 0.01);
    EXPECT_EQ(run.ads.count("loadInterstitial"), before + 1);
    EXPECT_TRUE(active("Canvas/Pause"));
    // Resuming restores full speed and closes only the pause, even though the fail panel had set
    // the slow time itself.
    controller().resumeGameplay();
    EXPECT_DOUBLE_EQ(run.world.time().timeScale, 1.0);
    EXPECT_TRUE(active("Canvas/Failed"));
}

// One stored state before a win and the state expected after it. The unlocked values are level
// indices, not counts: winning level 0 with 0 stored gives 1. The reward has no field; the test
// derives it as balanceAfter - balanceBefore, such as 1010 - 910 = 100.
struct CompletionCase {
    const char* name;
    int level;
    int unlockedBefore;
    int balanceBefore;
    int unlockedAfter;
    int balanceAfter;
};

// GameplayFixture already brings the gtest base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class GameplayCompletionTest : public GameplayFixture, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(GameplayCompletionTest, CompletePanelUnlockRewardAndCountUps) {
    const CompletionCase& c = GetParam();
    // Progress and balance are stored before play(), so the level starts from the state in the
    // table.
    Prefs::setInt(keys::TotalLevelsUnlocked, c.unlockedBefore);
    Prefs::setInt(keys::TotalCoinsEarned, c.balanceBefore);
    play(c.level);
    run.runFor(2);
    controller().levelFail_CompleteStatusEvent(true);
    EXPECT_TRUE(active("RotateCam"));
    EXPECT_FALSE(active("Canvas/PauseButton"));
    // The controls are shrunk to zero size, so their scale is checked here and not whether they
    // are active.
    EXPECT_EQ(at("Canvas/Controls").transform().localScale, glm::vec3(0.0f));
    const int frames = framesUntil([&] { return active("Canvas/Complete"); });
    EXPECT_EQ(frames, 330);  // 5.5 s
    EXPECT_FALSE(active("RotateCam"));
    EXPECT_TRUE(active("PlayerCam"));
    EXPECT_EQ(run.ads.count("loadInterstitial"), 1);
    EXPECT_EQ(run.analytics.events().back(), "level_completed_Success_" + std::to_string(c.level));
    EXPECT_EQ(Prefs::getInt(keys::TotalLevelsUnlocked, 0), c.unlockedAfter);
    EXPECT_EQ(controller().unlockedLevel, c.unlockedAfter);
    EXPECT_EQ(Prefs::getInt(keys::TotalCoinsEarned, 0), c.balanceAfter);
    // Unlike a failure, a win leaves time at full speed.
    EXPECT_DOUBLE_EQ(run.world.time().timeScale, 1.0);
    // Ample time for both labels: even 1010 in steps of 25 takes 41 steps, which is under 2 s at
    // one step every second frame.
    run.runFor(60);
    // The panel ends on the figures paid: the level's reward and the new balance.
    EXPECT_EQ(text("Canvas/Complete/Total"), std::to_string(c.balanceAfter));
    EXPECT_EQ(text("Canvas/Complete/LevelCoins"), std::to_string(c.balanceAfter - c.balanceBefore));
}

// The stored index rises only when the level won is the highest one unlocked and another follows
// it. Replaying level 1 with 3 stored keeps 3 but still pays 150, and level 4 is the last, so 4
// stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameplayCompletionTest,
    ::testing::Values(CompletionCase{"HighestLevelUnlocksTheNext", 0, 0, 910, 1, 1010},
                      CompletionCase{"ReplayUnlocksNothingButPays", 1, 3, 0, 3, 150},
                      CompletionCase{"LastLevelUnlocksNothing", 4, 4, 25, 4, 325}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GameplaySceneTest, CountUpsStepBy25AndEndOnTheFiguresPaid) {
    Prefs::setInt(keys::TotalCoinsEarned, 10);
    play(0);
    run.frame();
    controller().levelCompleteDialoug();  // reward 100 on a balance of 10
    std::vector<std::string> total, level;
    // Keeps a text only when it differs from the previous one, so the lists show the order of
    // values without depending on how many frames each stays up.
    auto note = [](std::vector<std::string>& seen, const std::string& t) {
        if (seen.empty() || seen.back() != t) seen.push_back(t);
    };
    for (int i = 0; i < 60; ++i) {
        run.frame();
        note(total, text("Canvas/Complete/Total"));
        note(level, text("Canvas/Complete/LevelCoins"));
    }
    // One step per 0.01 s wait (every frame at 60 fps) and per 0.03 s wait (every second frame).
    EXPECT_EQ(total, (std::vector<std::string>{"0", "25", "50", "75", "100", "110"}));
    // The label still has its initial "-" on the first frame because its count starts later than
    // the total's. The last step is cut to the target: the total goes from 100 to 110, not to 125.
    EXPECT_EQ(level, (std::vector<std::string>{"-", "0", "25", "50", "75", "100"}));
}

TEST_F(GameplaySceneTest, WithoutAWalletNothingIsPaidAndTheLabelsKeepTheirText) {
    // Removed before play(), so the level never has a wallet to pay into.
    run.world.destroy(run.world.find("Wallet"));
    play(0);
    run.frame();
    controller().levelCompleteDialoug();
    run.runFor(5);
    EXPECT_EQ(text("Canvas/Complete/Total"), "-");
    EXPECT_EQ(text("Canvas/Complete/LevelCoins"), "-");
    EXPECT_EQ(Prefs::getInt(keys::TotalLevelsUnlocked, 0), 1);  // the rest of the sequence still ran
    EXPECT_TRUE(active("Canvas/Complete"));
}

TEST_F(GameplaySceneTest, FailureShowsBannerWithJingleThenFailPanelAtSlowTime) {
    play(0);
    run.runFor(2);
    auto& gsm = *GamePlaySoundManager::GSM;
    controller().levelFail_CompleteStatusEvent(false);
    // A failure waits the same 5.5 s as a win before anything is shown.
    EXPECT_EQ(framesUntil([&] { return active("Canvas/FailBanner"); }), 330);
    EXPECT_TRUE(gsm.levelFail_Source->isPlaying());
    // The jingle replaces the background music only while the banner is up; the checks at the end
    // expect the music back.
    EXPECT_FALSE(gsm.BackGround->isPlaying());
    EXPECT_FALSE(active("Canvas/Failed"));
    EXPECT_EQ(framesUntil([&] { return active("Canvas/Failed"); }), 120);  // the 2 s banner
    EXPECT_FALSE(active("Canvas/FailBanner"));
    EXPECT_DOUBLE_EQ(run.world.time().timeScale, 0.01);
    EXPECT_EQ(run.analytics.events().back(), "level_failed_Fail_0");
    // A single interstitial is requested over the whole sequence, banner and panel together.
    EXPECT_EQ(run.ads.count("loadInterstitial"), 1);
    EXPECT_FALSE(gsm.levelFail_Source->isPlaying());
    EXPECT_TRUE(gsm.BackGround->isPlaying());
}

// The first outcome of a level is final, whichever operation reports it; every later call is one
// warning and changes nothing (no panel, event, reward or second fail sequence).
struct OutcomePair {
    const char* name;
    // Plain function pointers let a row pair any two ways of reporting an outcome.
    void (*first)(GameplayScript_Handler&);
    void (*later)(GameplayScript_Handler&);
    // Describes the first report only. Each expectation follows from it, since the later one must
    // leave no trace.
    bool won;
};

class FirstOutcomeIsFinal : public GameplayFixture, public ::testing::WithParamInterface<OutcomePair> {};

TEST_P(FirstOutcomeIsFinal, LaterOutcomeCallsChangeNothing) {
    const OutcomePair& c = GetParam();
    Prefs::setInt(keys::TotalCoinsEarned, 0);
    play(2);  // the timed level: its countdown must stop with the outcome
    // Just past the 1 s of loading, so the objective dialog is up and its OK button can be
    // clicked.
    run.runFor(1.1);
    ASSERT_TRUE(get<Button>("Canvas/Objective/OK").click());
    run.frames(3);
    // The outcome must be reported from a level in play; otherwise the later calls might be
    // ignored for another reason.
    ASSERT_TRUE(controller().levelInPlay());
    c.first(controller());
    // The level is closed at the call itself, long before any panel: countdown, spinner and player
    // movement must already be stopped.
    EXPECT_FALSE(controller().levelInPlay());
    auto& countdown = get<TimerScript>("Countdown");
    EXPECT_TRUE(countdown.stopTimer);
    EXPECT_TRUE(countdown.stopSpinner);
    EXPECT_FALSE(get<CharacterController>("Player").enabled());
    // Kept so that the check after 80 more seconds can show that the clock never moved again.
    const float timeLeft = countdown.time;
    // One second in, the first sequence is still in its 5.5 s wait or its 2 s banner, so the later
    // reports arrive before its panel.
    run.runFor(1);
    c.later(controller());
    // Repeated on purpose: each ignored call logs its own warning, which gives the count of 2
    // below.
    c.later(controller());
    run.runFor(80);  // well past the countdown's 75 s and both sequences' waits
    EXPECT_EQ(run.loggedCount("ignored: level 2 is already " + std::string(c.won ? "complete" : "failed")), 2);
    EXPECT_EQ(active("Canvas/Complete"), c.won);
    EXPECT_EQ(active("Canvas/Failed"), !c.won);
    EXPECT_FALSE(active("Canvas/RewardedAd"));
    EXPECT_FLOAT_EQ(get<Image>("Canvas/Spinner").fillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(countdown.time, timeLeft);
    const auto& events = run.analytics.events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "level_completed_Success_2"), c.won ? 1 : 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "level_failed_Fail_2"), c.won ? 0 : 1);
    // 200 is the reward of level 2, paid once. The balance was set to 0 at the start, so a second
    // payment would show as 400.
    EXPECT_EQ(Prefs::getInt(keys::TotalCoinsEarned, 0), c.won ? 200 : 0);
}

void complete(GameplayScript_Handler& g) { g.levelFail_CompleteStatusEvent(true); }
void fail(GameplayScript_Handler& g) { g.levelFail_CompleteStatusEvent(false); }
// Goes straight to the fail banner without the 5.5 s wait that the status event has.
void failAtOnce(GameplayScript_Handler& g) { g.levelFailedDialoug(); }
// Starts the completion sequence at once, also without that wait.
void completeAtOnce(GameplayScript_Handler& g) { g.levelCompleteDialoug(); }

// The rows mix delayed and immediate reports. In WonThenClockRunsOut, for example, the failure
// arrives 1 s into the win's 5.5 s wait and must not overtake it.
INSTANTIATE_TEST_SUITE_P(Table, FirstOutcomeIsFinal,
                         ::testing::Values(OutcomePair{"WonThenHazard", complete, fail, true},
                                           OutcomePair{"WonThenClockRunsOut", complete, failAtOnce, true},
                                           OutcomePair{"HazardTwice", fail, fail, false},
                                           OutcomePair{"FailedThenFinish", fail, complete, false},
                                           OutcomePair{"ClockRanOutThenFinish", failAtOnce, completeAtOnce, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GameplaySceneTest, NextLoadsTheSceneAgainWithTheFollowingLevel) {
    play(0);
    run.runFor(1);
    // Simulates leaving from a slowed state, as after a pause or failure; next() has to restore
    // full speed before the new scene runs.
    run.world.setTimeScale(0.01);
    controller().next();
    EXPECT_DOUBLE_EQ(run.world.time().timeScale, 1.0);
    // The new index is stored at the call, ahead of the reload, so the rebuilt scene can start
    // from it.
    EXPECT_EQ(Prefs::getInt(keys::SelectedLevel, 0), 1);
    run.frame();  // the scene is loaded again at the end of this frame
    run.frame();
    EXPECT_TRUE(active("Levels/Level1"));
    EXPECT_FALSE(active("Levels/Level0"));
}

TEST_F(GameplaySceneTest, NextOnTheLastLevelGoesHome) {
    play(4);
    run.runFor(1);
    controller().next();
    // Level 4 is the last, so the index is not advanced to 5, which would name no level.
    EXPECT_EQ(Prefs::getInt(keys::SelectedLevel, 0), 4);
    EXPECT_TRUE(active("Canvas/Loading"));
    run.frames(run.world.asyncLoadFrames);
    EXPECT_EQ(run.world.activeSceneName(), "Menu");
}

TEST_F(GameplaySceneTest, RestartShowsTheTruncatedLoadProgress) {
    play(0);
    run.runFor(2);
    run.world.asyncLoadFrames = 6;  // progress k/6 after the k-th frame
    controller().restartGame();
    EXPECT_TRUE(active("Canvas/Loading"));
    // The list starts with the text shown right after the call, before any frame. The first frame
    // still reports 0/6, which is why "0%" appears twice.
    std::vector<std::string> seen{text("Canvas/Loading/Percent")};
    for (int i = 0; i < 5; ++i) {
        run.frame();  // the routine shows the progress the load reported at the end of the last frame
        seen.push_back(text("Canvas/Loading/Percent"));
    }
    // Truncated, not rounded: 16.67 shows 16 and 66.67 shows 66.
    EXPECT_EQ(seen, (std::vector<std::string>{"0%", "0%", "16%", "33%", "50%", "66%"}));
    // After five frames the bar shows the progress of the fourth, 4/6. It takes the exact
    // fraction, while the text cuts it to 66.
    EXPECT_NEAR(get<Image>("Canvas/Loading/Bar").fillAmount(), 4.0f / 6, 1e-6);
    run.frame();  // done: the scene is rebuilt
    EXPECT_EQ(run.world.activeSceneName(), "Gameplay");
    EXPECT_EQ(text("Canvas/Loading/Percent"), "");
}

class StoredLevelOutsideTheList : public GameplayFixture, public ::testing::WithParamInterface<int> {};

TEST_P(StoredLevelOutsideTheList, PlaysLevelZeroWithAWarning) {
    play(GetParam());
    run.frame();
    EXPECT_TRUE(active("Levels/Level0"));
    EXPECT_EQ(controller().selectedLevel, 0);
    // The fallback -9 is none of the tested values, so reading 0 proves that the stored index was
    // corrected and not just ignored for this run.
    EXPECT_EQ(Prefs::getInt(keys::SelectedLevel, -9), 0);
    EXPECT_TRUE(run.log->contains(LogLevel::Warning, "SelectedLevel " + std::to_string(GetParam()) + " names no level"));
    EXPECT_EQ(run.log->count(LogLevel::Error), 0u);
}

// Covers both sides of the valid range 0 to 4, with 5 as the first index past the end. numberName
// is needed because a minus sign is not allowed in a test name.
INSTANTIATE_TEST_SUITE_P(Values, StoredLevelOutsideTheList, ::testing::Values(-1, 5, 1000),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + test::numberName(p.param); });

TEST_F(GameplaySceneTest, VolumeComesFromTheStoredKeyOrIsFull) {
    play(0);
    // With no volume stored, both the master volume and the slider go to 1. Each call reads the
    // key again, so the 0.25 stored later takes effect without restarting the level.
    controller().volume();
    EXPECT_FLOAT_EQ(Audio::masterVolume(), 1.0f);
    EXPECT_FLOAT_EQ(get<Slider>("Canvas/Volume").value(), 1.0f);
    Prefs::setFloat(keys::Volume, 0.25f);
    controller().volume();
    EXPECT_FLOAT_EQ(Audio::masterVolume(), 0.25f);
    EXPECT_FLOAT_EQ(get<Slider>("Canvas/Volume").value(), 0.25f);
}

TEST_F(GameplaySceneTest, WithoutAnAdFacadeThePauseStillOpens) {
    // Removed before play(), so the pause finds no ad service; it logs a warning and opens its
    // panel regardless.
    run.world.destroy(run.world.find("Ads"));
    play(0);
    controller().pauseGameDialoug();
    EXPECT_TRUE(active("Canvas/Pause"));
    EXPECT_TRUE(run.log->contains(LogLevel::Warning, "no AdsManager_ZL"));
}

}  // namespace
}  // namespace bg::test
