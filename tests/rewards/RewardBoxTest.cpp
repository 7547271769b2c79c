#include <gtest/gtest.h>

#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/base/DateTime.h"
#include "core/models/Widgets.h"
#include "progress/PrefKeys.h"
#include "rewards/RewardBox.h"
#include "support/MenuFixture.h"

namespace bg {
namespace {

constexpr int kMenu = 1;

std::string counter(test::MenuRun& run) { return run.find<TextLabel>("Canvas/RewardBox/Counter")->text; }
bool active(test::MenuRun& run, const std::string& path) { return run.world.find(path)->activeInHierarchy(); }
bool activeSelf(test::MenuRun& run, const std::string& path) { return run.world.find(path)->activeSelf(); }

TEST(RewardBox, FreshStartDrawsAllSixTiles) {
    test::MenuRun run;
    ASSERT_TRUE(run.open(kMenu));
    run.frame();
    EXPECT_EQ(counter(run), "0/6");
    EXPECT_EQ(run.find<TextLabel>("Canvas/RewardBox/Tiles/T5/Amount")->text, "5");
    EXPECT_TRUE(activeSelf(run, "Canvas/RewardBox/Tiles/T0"));
    EXPECT_FALSE(activeSelf(run, "Canvas/RewardBox/Checks/C0"));
}

TEST(RewardBox, StartAtStoredIndexFourMarksTheFirstFour) {
    test::MenuRun run;
    Prefs::setInt(keys::CurrentRewardIndex, 4);
    ASSERT_TRUE(run.open(kMenu));
    run.frame();
    EXPECT_EQ(counter(run), "4/6");
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(activeSelf(run, "Canvas/RewardBox/Tiles/T" + std::to_string(i)), i >= 4) << i;
        EXPECT_EQ(activeSelf(run, "Canvas/RewardBox/Checks/C" + std::to_string(i)), i < 4) << i;
    }
    EXPECT_NEAR(run.find<Image>("Canvas/RewardBox/Progress")->fillAmount(), 4.0f / 6.0f, 1e-6);
    EXPECT_EQ(run.find<TextLabel>("Canvas/RewardBox/Tiles/T4/Amount")->text, "50");
}

// A completed box at its next start, by what is stored and what the clock says.
TEST(RewardBox, CompletedBoxAtStart) {
    struct Case {
        const char* name;
        double cooldownMinutes;
        std::string stored;
        LocalSeconds now;
        bool reset;
        const char* logged;
        std::string storedAfter;  // "" when reset
    };
    const LocalSeconds t0 = *parseLocalTime("2024-05-01 09:00:00");
    const std::vector<Case> cases = {
        {"before the end", 30, "2024-05-01 09:00:00", t0 + 1770, false, "wait for 0.5 Minutes", "2024-05-01 09:00:00"},
        {"at the end", 30, "2024-05-01 09:00:00", t0 + 1800, true, "Time Passed Since Last Reward: 30", ""},
        {"zero cooldown", 0, "2024-05-01 09:00:00", t0, true, "Time Passed Since Last Reward: 0", ""},
        {"unreadable time", 30, "5/1/2024 9:00:00 AM", t0, false, "cannot be read", "2024-05-01 09:00:00"},
        {"empty time", 0, "", t0, false, "cannot be read", "2024-05-01 09:00:00"},
        {"clock moved back", 30, "2024-05-01 09:00:00", t0 - 3600, false, "the clock moved back", "2024-05-01 08:00:00"},
        {"clock moved back, zero cooldown", 0, "2024-05-01 09:00:00", t0 - 60, false, "the clock moved back",
         "2024-05-01 08:59:00"},
    };
    for (const Case& c : cases) {
        test::MenuRun run;
        Prefs::setInt(keys::CurrentRewardIndex, 6);
        Prefs::setString(keys::RewardsCompletionDateTime, c.stored);
        run.platform.clock().set(c.now);
        ASSERT_TRUE(run.open(kMenu));
        run.find<RewardBox>("RewardBox")->waitTimeToActivateRewards = c.cooldownMinutes;
        run.frame();
        EXPECT_TRUE(run.logged(c.logged)) << c.name;
        EXPECT_EQ(counter(run), c.reset ? "0/6" : "6/6") << c.name;
        EXPECT_EQ(Prefs::getInt(keys::CurrentRewardIndex, -1), c.reset ? 0 : 6) << c.name;
        EXPECT_EQ(Prefs::getString(keys::RewardsCompletionDateTime, "?"), c.storedAfter) << c.name;
        EXPECT_EQ(activeSelf(run, "Canvas/RewardBox/NoMore"), !c.reset) << c.name;
        EXPECT_EQ(run.find<Button>("Canvas/RewardBox/Watch")->interactable, c.reset) << c.name;
    }
}

TEST(RewardBox, StoredIndexOutsideTheLadderIsBroughtIntoRange) {
    for (int stored : {-3, 9}) {
        test::MenuRun run;
        Prefs::setInt(keys::CurrentRewardIndex, stored);
        Prefs::setString(keys::RewardsCompletionDateTime, formatLocalTime(run.platform.clock().localNow()));
        ASSERT_TRUE(run.open(kMenu));
        run.frame();
        EXPECT_TRUE(run.logged("is outside 0..6")) << stored;
        EXPECT_EQ(counter(run), stored < 0 ? "0/6" : "6/6") << stored;
        EXPECT_FALSE(run.logged("Fault")) << stored;
    }
}

TEST(RewardBox, PayoutsOfCoinsAndGemsAndTheSixth) {
    test::MenuRun run;
    ASSERT_TRUE(run.open(kMenu));
    run.frame();
    RewardBox& box = *run.find<RewardBox>("RewardBox");
    Button& watch = *run.find<Button>("Canvas/RewardBox/Watch");
    box.OpenUI();
    const int coinsBefore = Prefs::getInt(keys::TotalCoinsEarned, 0);
    watch.click();
    EXPECT_FALSE(watch.interactable);
    EXPECT_EQ(run.find<TextLabel>("Canvas/RewardBox/Watch/Label")->text, "LOADING..");
    EXPECT_FALSE(watch.click());  // no overlapping requests
    run.runFor(3.0);
    EXPECT_EQ(Prefs::getInt(keys::TotalCoinsEarned, 0), coinsBefore + 10);
    EXPECT_EQ(Prefs::getInt(keys::totalCoins, 0), 10);
    EXPECT_EQ(Prefs::getInt(keys::Gems, 0), 0);
    EXPECT_EQ(run.find<TextLabel>("Canvas/MainMenu/Coins")->text, "10");
    EXPECT_EQ(run.find<ParticleEffect>("Canvas/RewardBox/CoinsFx")->playCount(), 1);
    watch.click();
    run.runFor(3.0);
    EXPECT_EQ(Prefs::getInt(keys::Gems, 0), 1);
    EXPECT_EQ(Prefs::getInt(keys::TotalCoinsEarned, 0), 10);
    EXPECT_EQ(run.find<ParticleEffect>("Canvas/RewardBox/GemsFx")->playCount(), 1);
    for (int i = 2; i < 6; ++i) {
        ASSERT_TRUE(watch.click()) << i;
        run.runFor(3.0);
    }
    EXPECT_EQ(counter(run), "6/6");
    EXPECT_FALSE(watch.interactable);
    EXPECT_TRUE(active(run, "Canvas/RewardBox/NoMore"));
    EXPECT_TRUE(parseLocalTime(Prefs::getString(keys::RewardsCompletionDateTime, "")).has_value());
}

// An AdClose from elsewhere before any watch restores the label and the button, and pays nothing.
TEST(RewardBox, AdCloseWithoutAWatchOnlyRestoresTheButton) {
    test::MenuRun run;
    ASSERT_TRUE(run.open(kMenu));
    run.frame();
    RewardBox& box = *run.find<RewardBox>("RewardBox");
    box.isAdWatched = false;
    run.find<Button>("Canvas/RewardBox/Watch")->interactable = false;
    box.AdClose();
    EXPECT_TRUE(run.find<Button>("Canvas/RewardBox/Watch")->interactable);
    run.runFor(2.0);
    EXPECT_EQ(counter(run), "0/6");
    EXPECT_EQ(Prefs::getInt(keys::CurrentRewardIndex, 0), 0);
}

}  // namespace
}  // namespace bg
