// A level completion killed at every write of the data folder: the next level is unlocked exactly
// when the level's reward is paid.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "core/base/DataFolder.h"
#include "platform/sqlite/SqlitePreferenceStore.h"
#include "support/KillSweep.h"
#include "support/TempFolder.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

class CompletionKill : public test::GameplayFixture {};

TEST_F(CompletionKill, UnlockAndRewardAreAllOrNothing) {
    const test::TempFolder temp("babygame-kill", test::TempFolder::Place::Memory);
    const fs::path root = temp.path();
    const std::string seed = (root / "seed").string(), folder = (root / "run").string();
    fs::create_directories(seed);
    {
        // The block closes the store again before the sweep starts from the seed folder.
        auto store = SqlitePreferenceStore::open(seed + "/prefs.db");
        ASSERT_TRUE(store->setInt(keys::TotalCoinsEarned, 910));
    }
    const int kills = test::killAtEveryWrite(
        seed, folder,
        [&](const std::string& dataFolder, const std::function<void()>& arm) {
            auto store = SqlitePreferenceStore::open(dataFolder + "/prefs.db");
            Prefs::install(store.get());
            DataFolder::set(dataFolder);
            play(0);  // level 0 pays 100 and unlocks level 1
            run.frame();
            // Arming comes after the level is loaded and running, so the sweep covers the writes
            // of the completion and not those of the set-up.
            arm();
            controller().levelCompleteDialoug();
        },
        [&](int kill) {
            auto store = SqlitePreferenceStore::open(folder + "/prefs.db");
            const int unlocked = store->getInt(keys::TotalLevelsUnlocked, 0);
            const int coins = store->getInt(keys::TotalCoinsEarned, -1);
            // Only the two whole states pass. Level 1 unlocked with 910 coins, or 1010 coins with
            // level 1 still locked, would mean that the two writes can be split.
            EXPECT_TRUE((unlocked == 0 && coins == 910) || (unlocked == 1 && coins == 1010))
                << "level " << unlocked << " unlocked, balance " << coins;
            // Number 0 has to end with the level completed; without this, a completion that saved
            // nothing at all would satisfy the either-or check above.
            if (kill == 0) {
                EXPECT_EQ(unlocked, 1);
            }
        });
    // Guards against a sweep that found no write to interrupt.
    EXPECT_GT(kills, 0);
    RecordProperty("kills", kills);
}

}  // namespace
}  // namespace bg
