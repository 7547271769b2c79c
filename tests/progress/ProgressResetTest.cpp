// A progress reset: what it removes and keeps, and that a kill at any of its writes leaves either
// the progress as it was or a fresh install's, never a mix, once the next start has loaded the save.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/Modules.h"
#include "core/Prefs.h"
#include "core/Run.h"
#include "core/base/DataFolder.h"
#include "core/base/Files.h"
#include "platform/sqlite/SqlitePreferenceStore.h"
#include "progress/GSF_SaveLoad.h"
#include "progress/PrefKeys.h"
#include "progress/ProgressReset.h"
#include "progress/SaveData.h"
#include "support/KillSweep.h"
#include "support/TempFolder.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

constexpr int kStartingCoins = 500;

class ProgressReset : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(seed());
        Session s(seed());
        // A player well into the game, with settings and consent of their own.
        for (auto [key, value] : {std::pair{keys::TotalCoinsEarned, 1234}, {keys::totalCoins, 75}, {keys::Gems, 3},
                                  {keys::FirstTimeComing_1, 1}, {keys::SelectedLevel, 4},
                                  {keys::TotalLevelsUnlocked, 5}, {keys::ComingFromGP, 1},
                                  {keys::currentSelectedPlayer, 2}, {keys::initialData, 1},
                                  {keys::CurrentRewardIndex, 6}, {keys::Score, 900}, {keys::PrivacyPolicy, 1},
                                  {keys::PolicyAccept, 1}, {keys::TextScale, 2}, {keys::RelaxedMode, 1},
                                  {keys::OriginalResolutionWidth, 1280}})
            ASSERT_TRUE(Prefs::setInt(key, value));
        ASSERT_TRUE(Prefs::setInt(keys::unlockedPlayerKey(0), 1));
        ASSERT_TRUE(Prefs::setInt(keys::unlockedPlayerKey(12), 1));
        ASSERT_TRUE(Prefs::setString(keys::RewardsCompletionDateTime, "2024-05-01 09:00:00"));
        ASSERT_TRUE(Prefs::setFloat(keys::MusicVol, 0.25f));
        SaveData::Instance->CurrentCloth = 3;
        ASSERT_TRUE(GSF_SaveLoad::SaveProgress());
    }
    std::string seed() const { return (root_ / "seed").string(); }
    std::string folder() const { return (root_ / "run").string(); }
    static std::string saveFile(const std::string& dataFolder) { return dataFolder + "/SavedGame.json"; }

    // A run on the SQLite store of `dataFolder`.
    struct Session {
        explicit Session(const std::string& dataFolder)
            : store(SqlitePreferenceStore::open(dataFolder + "/prefs.db")), run(gameModules(), {store.get(), dataFolder}) {}
        std::unique_ptr<SqlitePreferenceStore> store;  // outlives the run that uses it
        bg::Run run;
    };

    // The keys left as a fresh install that was granted its coins has them, with the player's
    // settings, consent and device record untouched.
    static void expectFresh(const PreferenceStore& store) {
        std::string progress;
        for (const auto& [key, value] : store.entries())
            if (key != keys::FirstTimeComing_1 && key != keys::TotalCoinsEarned && key != keys::PrivacyPolicy &&
                key != keys::PolicyAccept && key != keys::TextScale && key != keys::RelaxedMode &&
                key != keys::MusicVol && key != keys::OriginalResolutionWidth)
                progress += " " + key;
        EXPECT_EQ(progress, "") << "keys left over";
        EXPECT_EQ(store.getInt(keys::TotalCoinsEarned, -1), kStartingCoins);
        EXPECT_EQ(store.getInt(keys::FirstTimeComing_1, 0), 1);
        EXPECT_EQ(store.getInt(keys::TextScale, 0), 2);
        EXPECT_FLOAT_EQ(store.getFloat(keys::MusicVol, 1.0f), 0.25f);
        EXPECT_EQ(store.getInt(keys::PrivacyPolicy, 0), 1);
    }

    const test::TempFolder folder_{"babygame-reset", test::TempFolder::Place::Memory};
    const fs::path root_ = folder_.path();
};

TEST_F(ProgressReset, LeavesAFreshInstallsKeysAndNoSaveFile) {
    Session s(seed());
    ASSERT_TRUE(progress::resetProgress(kStartingCoins));
    expectFresh(*s.store);
    EXPECT_FALSE(fileExists(saveFile(seed())));
    EXPECT_EQ(SaveData::Instance->CurrentCloth, 0) << "the record in memory is the empty one a run starts with";
}

TEST_F(ProgressReset, GivesNoStartingCoinsThatWereNeverGiven) {
    Session s(seed());
    ASSERT_TRUE(Prefs::deleteKey(keys::FirstTimeComing_1));
    ASSERT_TRUE(progress::resetProgress(kStartingCoins));
    EXPECT_FALSE(s.store->hasKey(keys::TotalCoinsEarned));
    EXPECT_FALSE(s.store->hasKey(keys::FirstTimeComing_1));
}

TEST_F(ProgressReset, IsAllOrNothingAfterTheNextStart) {
    const int kills = test::killAtEveryWrite(
        seed(), folder(),
        [](const std::string& dataFolder, const std::function<void()>& arm) {
            Session s(dataFolder);
            arm();
            progress::resetProgress(kStartingCoins);
        },
        [&](int kill) {
            Session next(folder());
            const bool reset = next.store->getInt(keys::TotalLevelsUnlocked, 0) == 0;
            SaveData::Instance = std::make_shared<SaveData>();
            const GSF_SaveLoad::Loaded loaded = GSF_SaveLoad::LoadProgress();  // the next start's load
            EXPECT_FALSE(next.store->hasKey(keys::ProgressResetPending)) << "kill " << kill;
            if (reset) {
                expectFresh(*next.store);
                EXPECT_EQ(loaded, GSF_SaveLoad::Loaded::NewGame) << "kill " << kill << ": the old save file survived";
            } else {
                EXPECT_EQ(next.store->getInt(keys::TotalCoinsEarned, 0), 1234) << "kill " << kill;
                EXPECT_EQ(next.store->getInt(keys::unlockedPlayerKey(12), 0), 1) << "kill " << kill;
                EXPECT_EQ(loaded, GSF_SaveLoad::Loaded::Intact) << "kill " << kill;
                EXPECT_EQ(SaveData::Instance->CurrentCloth, 3) << "kill " << kill;
            }
            if (kill == 0) {
                EXPECT_TRUE(reset);
            }
        });
    EXPECT_GT(kills, 1);
    RecordProperty("kills", kills);
}

}  // namespace
}  // namespace bg
