// A purchase killed at every write of the data folder: afterwards, and after the next start's
// recovery, coins are taken exactly when the thing bought is owned.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/Prefs.h"
#include "core/base/DataFolder.h"
#include "menus/PlayerCustomization.h"
#include "menus/SelectionStoreHandler.h"
#include "platform/sqlite/SqlitePreferenceStore.h"
#include "progress/PrefKeys.h"
#include "progress/SaveData.h"
#include "support/KillSweep.h"
#include "support/MenuFixture.h"
#include "support/TempFolder.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

constexpr int kMenu = 1, kStore = 2;
constexpr int kBalance = 500;

class PurchaseKill : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(seed()); }
    std::string seed() const { return (root_ / "seed").string(); }
    std::string folder() const { return (root_ / "run").string(); }

    // A menu run on the SQLite store of `dataFolder`, with `scene` open.
    struct Session {
        explicit Session(const std::string& dataFolder, int scene) {
            store = SqlitePreferenceStore::open(dataFolder + "/prefs.db");
            Prefs::install(store.get());
            DataFolder::set(dataFolder);
            opened = run.open(scene);
            run.frame();
        }
        ~Session() { run.world.clear(); }
        std::unique_ptr<SqlitePreferenceStore> store;  // outlives the run that uses it
        test::MenuRun run;
        bool opened = false;
    };

    const test::TempFolder folder_{"babygame-kill", test::TempFolder::Place::Memory};
    const fs::path root_ = folder_.path();
};

TEST_F(PurchaseKill, CharacterPurchaseIsAllOrNothing) {
    {
        Session s(seed(), kStore);
        ASSERT_TRUE(s.opened);
        ASSERT_TRUE(Prefs::setInt(keys::TotalCoinsEarned, kBalance));
    }
    const int kills = test::killAtEveryWrite(
        seed(), folder(),
        [](const std::string& dataFolder, const std::function<void()>& arm) {
            Session s(dataFolder, kStore);
            auto& store = *s.run.find<SelectionStoreHandler>("Store");
            store.currentSelected = 1;  // costs 100
            arm();
            store.buyProduct();
        },
        [&](int kill) {
            auto store = SqlitePreferenceStore::open(folder() + "/prefs.db");
            const int coins = store->getInt(keys::TotalCoinsEarned, -1);
            const int owned = store->getInt(keys::unlockedPlayerKey(1), 0);
            EXPECT_TRUE((coins == kBalance && owned == 0) || (coins == kBalance - 100 && owned == 1))
                << "coins " << coins << ", character owned " << owned;
            if (kill == 0) {
                EXPECT_EQ(owned, 1);
            }
        });
    EXPECT_GT(kills, 0);
    RecordProperty("kills", kills);
}

TEST_F(PurchaseKill, CustomizationPurchaseIsAllOrNothingAfterTheNextStart) {
    {
        Session s(seed(), kMenu);  // seeds the save file: cloth item 3 costs 100
        ASSERT_TRUE(s.opened);
        ASSERT_TRUE(Prefs::setInt(keys::TotalCoinsEarned, kBalance));
    }
    const int kills = test::killAtEveryWrite(
        seed(), folder(),
        [](const std::string& dataFolder, const std::function<void()>& arm) {
            Session s(dataFolder, kMenu);
            auto& screen = *s.run.find<PlayerCustomization>("Customization");
            screen.OpenClothPanel();
            screen.ClothChangeTemp(3);
            arm();
            screen.Buy();
        },
        [&](int kill) {
            Session next(folder(), kMenu);  // the next start: the screen loads the save and recovers
            ASSERT_TRUE(next.opened);
            const int coins = Prefs::getInt(keys::TotalCoinsEarned, -1);
            const int price = (*SaveData::Instance->Cloth)[2];
            EXPECT_TRUE((coins == kBalance && price == 100) || (coins == kBalance - 100 && price == 0))
                << "coins " << coins << ", cloth item 3 still costs " << price;
            EXPECT_FALSE(Prefs::hasKey(keys::PendingPurchase));
            EXPECT_FALSE(next.run.logged("Save file modification detected"));
            if (kill == 0) {
                EXPECT_EQ(price, 0);
            }
        });
    EXPECT_GT(kills, 0);
    RecordProperty("kills", kills);
}

}  // namespace
}  // namespace bg
