#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "support/ParamNames.h"

#include "app/Modules.h"
#include "core/Run.h"
#include "core/Prefs.h"
#include "progress/GameData.h"
#include "progress/PrefKeys.h"
#include "progress/Wallet.h"

namespace bg {
namespace {

class GameDataTest : public ::testing::Test {
protected:
    MemoryPreferenceStore store;
    bg::Run run{gameModules(), {&store, {}, 1}};
};

TEST_F(GameDataTest, FreshInstallReadsZeroAndWritesNothing) {
    EXPECT_EQ(GameData::Coins(), 0);
    EXPECT_EQ(GameData::Gems(), 0);
    EXPECT_TRUE(store.entries().empty());
}

TEST_F(GameDataTest, LoadsStoredCountersOnFirstUse) {
    store.setInt(keys::totalCoins, 250);
    store.setInt(keys::Gems, 7);
    EXPECT_EQ(GameData::Gems(), 7);
    EXPECT_EQ(GameData::Coins(), 250);
}

TEST_F(GameDataTest, CacheIsNotReloadedAfterFirstUse) {
    store.setInt(keys::totalCoins, 10);
    store.setInt(keys::Gems, 3);
    // Touching either counter loads both.
    EXPECT_EQ(GameData::Coins(), 10);
    store.setInt(keys::totalCoins, 999);
    store.setInt(keys::Gems, 999);
    EXPECT_EQ(GameData::Coins(), 10);
    EXPECT_EQ(GameData::Gems(), 3);
}

TEST_F(GameDataTest, SettersWriteCacheAndStoreUnderTheirOwnKeys) {
    store.setInt(keys::Gems, 4);
    store.setInt(keys::TotalCoinsEarned, 55);
    GameData::Coins(120);  // first use: must still load the stored gems
    EXPECT_EQ(GameData::Gems(), 4);
    GameData::Gems(-2);
    EXPECT_EQ(GameData::Coins(), 120);
    EXPECT_EQ(GameData::Gems(), -2);
    EXPECT_EQ(store.getInt(keys::totalCoins), 120);
    EXPECT_EQ(store.getInt(keys::Gems), -2);
    // The spendable balance is a different key and is left alone.
    EXPECT_EQ(store.getInt(keys::TotalCoinsEarned), 55);
}

TEST(PrefKeysTest, UnlockedPlayerKeyIsPrefixAndPlainDecimalIndex) {
    const std::string prefix(keys::UnlockedPlayer);
    EXPECT_EQ(keys::unlockedPlayerKey(0), prefix + "0");
    EXPECT_EQ(keys::unlockedPlayerKey(10), prefix + "10");
}

struct AddCase {
    int a;
    int b;
    int expected;
};

class SaturatingAddTest : public ::testing::TestWithParam<AddCase> {};

TEST_P(SaturatingAddTest, ClampsOnlyAtTheIntLimits) {
    const AddCase& c = GetParam();
    EXPECT_EQ(saturatingAdd(c.a, c.b), c.expected);
    EXPECT_EQ(saturatingAdd(c.b, c.a), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaturatingAddTest,
    ::testing::Values(AddCase{100, 25, 125},                  // ordinary reward
                      AddCase{-10, 3, -7},                     // negative stays negative: no clamp at 0
                      AddCase{INT_MAX - 5, 5, INT_MAX},        // exactly reaches the limit
                      AddCase{INT_MAX - 5, 6, INT_MAX},        // one past: clamped
                      AddCase{INT_MAX, INT_MAX, INT_MAX},
                      AddCase{INT_MIN + 5, -5, INT_MIN},
                      AddCase{INT_MIN, -1, INT_MIN},
                      AddCase{INT_MIN, INT_MIN, INT_MIN},
                      AddCase{INT_MAX, INT_MIN, -1}),          // opposite signs never overflow
    [](const ::testing::TestParamInfo<AddCase>& p) {
        return test::numberName(p.param.a) + "_Plus_" + test::numberName(p.param.b);
    });

static_assert(saturatingAdd(INT_MAX, 1) == INT_MAX, "usable in constant expressions");

}  // namespace
}  // namespace bg
