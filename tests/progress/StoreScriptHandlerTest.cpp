#include <climits>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/base/Fault.h"
#include "core/Prefs.h"
#include "core/World.h"
#include "progress/GameData.h"
#include "progress/PrefKeys.h"
#include "progress/ProgressTypes.h"
#include "progress/StoreScriptHandler.h"
#include "support/TestLog.h"

namespace bg {
namespace {

class WalletTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerProgressTypes();
        Prefs::install(&store);
        GameData::resetCacheForTests();
    }
    void TearDown() override {
        GameData::resetCacheForTests();
        Prefs::install(nullptr);
    }
    StoreScriptHandler* makeWallet(std::vector<int> rewards = {}, std::vector<int> costs = {}) {
        auto* w = world.createObject("Wallet")->addComponent<StoreScriptHandler>();
        w->rewardPerLevels = std::move(rewards);
        w->costOfProduct = std::move(costs);
        return w;
    }
    MemoryPreferenceStore store;
    World world;
};

TEST_F(WalletTest, FreshInstallHasNothingAndReadsWriteNothing) {
    StoreScriptHandler* wallet = makeWallet({}, {0, 1});
    EXPECT_EQ(wallet->getTotalEarnedCoins(), 0);
    EXPECT_TRUE(wallet->buyCurrentProduct(0));
    EXPECT_FALSE(wallet->buyCurrentProduct(1));
    EXPECT_EQ(Prefs::getInt(keys::SelectedLevel), 0);
    EXPECT_EQ(Prefs::getInt(keys::TotalLevelsUnlocked), 0);
    EXPECT_EQ(Prefs::getInt(keys::unlockedPlayerKey(0)), 0);
    EXPECT_EQ(Prefs::getInt(keys::PolicyAccept), 0);
    EXPECT_EQ(Prefs::getInt(keys::PrivacyPolicy), 0);
    for (auto key : {keys::Volume, keys::Vol, keys::SFXVol}) EXPECT_EQ(Prefs::getFloat(key, 1.0f), 1.0f) << key;
    EXPECT_TRUE(store.entries().empty());
}

struct GrantCase {
    const char* what;
    int balanceBefore;  // -1: key absent
    std::vector<int> grants;
    int expected;
};

class FirstTimeComingTest : public WalletTest, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(FirstTimeComingTest, GrantReplacesTheBalanceOncePerInstall) {
    const GrantCase& c = GetParam();
    if (c.balanceBefore >= 0) store.setInt(keys::TotalCoinsEarned, c.balanceBefore);
    StoreScriptHandler* wallet = makeWallet();
    for (int g : c.grants) wallet->firstTimeComing(g);
    EXPECT_EQ(store.getInt(keys::TotalCoinsEarned, -1), c.expected);
    EXPECT_EQ(store.getInt(keys::FirstTimeComing_1), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstTimeComingTest,
                         ::testing::Values(GrantCase{"FreshOnce", -1, {100}, 100},
                                           GrantCase{"SecondCallIgnored", -1, {100, 50}, 100},
                                           GrantCase{"ReplacesEarnedCoins", 30, {100}, 100}),
                         [](const auto& p) { return std::string(p.param.what); });

// A store whose backend could not decode some keys, as the SQLite store marks skipped rows.
class StoreWithUnreadableKey final : public PreferenceStore {
public:
    explicit StoreWithUnreadableKey(std::string key) { markUnreadable(std::move(key)); }

protected:
    bool commitSet(const std::string&, const PrefValue&) override { return true; }
    bool commitDelete(const std::string&) override { return true; }
    bool commitDeleteAll() override { return true; }
};

TEST_F(WalletTest, UnreadableFirstTimeFlagCountsAsSetAndKeepsTheBalance) {
    struct Case {
        const char* name;
        std::function<void(PreferenceStore&)> storeFlag;
    };
    const Case cases[] = {
        {"stored as a string", [](PreferenceStore& s) { s.setString(keys::FirstTimeComing_1, "1"); }},
        {"stored as a float", [](PreferenceStore& s) { s.setFloat(keys::FirstTimeComing_1, 1.0f); }},
        {"stored as a string zero", [](PreferenceStore& s) { s.setString(keys::FirstTimeComing_1, "0"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPreferenceStore prefs;
        Prefs::install(&prefs);
        prefs.setInt(keys::TotalCoinsEarned, 5025);
        c.storeFlag(prefs);
        test::ScopedLogCapture log;
        makeWallet()->firstTimeComing(100);
        EXPECT_EQ(prefs.getInt(keys::TotalCoinsEarned), 5025);
        EXPECT_TRUE(log->contains(LogLevel::Warning, "\"FirstTimeComing_1\" is stored but is not a readable int"));
    }
    // Out of the int range in the file: the backend skipped the row but knows it is there.
    StoreWithUnreadableKey prefs{std::string(keys::FirstTimeComing_1)};
    Prefs::install(&prefs);
    prefs.setInt(keys::TotalCoinsEarned, 5025);
    makeWallet()->firstTimeComing(100);
    EXPECT_EQ(prefs.getInt(keys::TotalCoinsEarned), 5025);
    // Once written again, the flag is an ordinary int.
    prefs.setInt(keys::FirstTimeComing_1, 0);
    makeWallet()->firstTimeComing(100);
    EXPECT_EQ(prefs.getInt(keys::TotalCoinsEarned), 100);
}

struct PurchaseCase {
    const char* what;
    int balance;
    int character;
    bool affordable;
};

class PurchaseTest : public WalletTest, public ::testing::WithParamInterface<PurchaseCase> {};

// The character store's purchase path: check, then deduct and mark the character owned.
TEST_P(PurchaseTest, BuysOnlyWhatTheBalanceCovers) {
    const PurchaseCase& c = GetParam();
    store.setInt(keys::TotalCoinsEarned, c.balance);
    StoreScriptHandler* wallet = makeWallet({}, {0, 250, 300, 0, 0, 0, 0, 0, 0, 0, 400});
    const bool ok = wallet->buyCurrentProduct(c.character);
    EXPECT_EQ(ok, c.affordable);
    if (ok) {
        wallet->setTotalEarnedCoins(wallet->getTotalEarnedCoins() - wallet->returnCostOfProduct(c.character));
        Prefs::setInt(keys::unlockedPlayerKey(c.character), 1);
    }
    const int expected = ok ? c.balance - wallet->returnCostOfProduct(c.character) : c.balance;
    EXPECT_EQ(store.getInt(keys::TotalCoinsEarned), expected);
    EXPECT_EQ(store.getInt(std::string(keys::UnlockedPlayer) + std::to_string(c.character)), ok ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PurchaseTest,
                         ::testing::Values(PurchaseCase{"PriceEqualsBalanceLeavesZero", 250, 1, true},
                                           PurchaseCase{"OneCoinShortChangesNothing", 299, 2, false},
                                           PurchaseCase{"CharacterTenUsesItsDecimalKey", 400, 10, true}),
                         [](const auto& p) { return std::string(p.param.what); });

TEST_F(WalletTest, IndexBeyondTheTablesIsAFaultAndChangesNothing) {
    store.setInt(keys::TotalCoinsEarned, 5);
    StoreScriptHandler* wallet = makeWallet({10, 20}, {0, 100});
    EXPECT_THROW(wallet->getRewardOfLevel(2), Fault);
    EXPECT_THROW(wallet->returnCostOfProduct(-1), Fault);

    // Through a scene event the fault is logged and the game goes on.
    test::ScopedLogCapture log;
    EXPECT_EQ(wallet->object().sendMessage("buyCurrentProduct", Arg{7}), 1);
    EXPECT_TRUE(log->contains(LogLevel::Error, "outside costOfProduct"));
    EXPECT_EQ(store.getInt(keys::TotalCoinsEarned), 5);
}

enum class Reward { Coins, Gems, LevelComplete };

struct RewardCase {
    const char* what;
    Reward kind;
    int amount;
    int balanceBefore;
    int balanceAfter;
    int coinsAfter;
    int gemsAfter;
};

class RewardTest : public WalletTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardTest, MovesOnlyItsOwnCounters) {
    const RewardCase& c = GetParam();
    store.setInt(keys::TotalCoinsEarned, c.balanceBefore);
    store.setInt(keys::totalCoins, 7);
    store.setInt(keys::Gems, 3);
    StoreScriptHandler* wallet = makeWallet({0, c.amount});
    switch (c.kind) {
        case Reward::Coins: payCoinsReward(c.amount); break;
        case Reward::Gems: payGemsReward(c.amount); break;
        case Reward::LevelComplete: wallet->addCoins(wallet->getRewardOfLevel(1)); break;
    }
    EXPECT_EQ(store.getInt(keys::TotalCoinsEarned), c.balanceAfter);
    EXPECT_EQ(store.getInt(keys::totalCoins), c.coinsAfter);
    EXPECT_EQ(store.getInt(keys::Gems), c.gemsAfter);
    EXPECT_EQ(wallet->getTotalEarnedCoins(), c.balanceAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewardTest,
    ::testing::Values(RewardCase{"CoinsRaiseBothCoinCounters", Reward::Coins, 50, 100, 150, 57, 3},
                      RewardCase{"GemsRaiseOnlyGems", Reward::Gems, 5, 100, 100, 7, 8},
                      RewardCase{"CoinsSaturateAtIntMax", Reward::Coins, 10, INT_MAX - 5, INT_MAX, 17, 3},
                      RewardCase{"LevelRewardAdds", Reward::LevelComplete, 40, 60, 100, 7, 3},
                      RewardCase{"LevelRewardSaturates", Reward::LevelComplete, 40, INT_MAX - 1, INT_MAX, 7, 3}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(WalletTest, CoinsRewardWithoutAWalletStillRaisesTheBalance) {
    store.setInt(keys::TotalCoinsEarned, 10);
    test::ScopedLogCapture log;
    ASSERT_FALSE(StoreScriptHandler::storeScript);
    payCoinsReward(5);
    EXPECT_EQ(store.getInt(keys::TotalCoinsEarned), 15);
    EXPECT_EQ(store.getInt(keys::totalCoins), 5);
    EXPECT_TRUE(log->contains(LogLevel::Warning, "without a StoreScriptHandler"));
}

TEST_F(WalletTest, FirstWalletSurvivesSceneLoadsAndLaterCopiesRemoveThemselves) {
    std::vector<Weak<StoreScriptHandler>> made;
    // underContent: the wallet sits below the scene's content root instead of being a root itself.
    auto sceneWithWallet = [&](const char* name, int reward, bool underContent) {
        return SceneEntry{name, [&made, name, reward, underContent](World& w) {
                              SceneObject* content = w.createObject(std::string(name) + "Content");
                              auto* h = w.createObject("Wallet", underContent ? content : nullptr)
                                            ->addComponent<StoreScriptHandler>();
                              h->rewardPerLevels = {reward};
                              made.emplace_back(h);
                              return true;
                          },
                          {}};
    };
    world.setBuildList({sceneWithWallet("Start", 10, false), sceneWithWallet("Menu", 99, true),
                        sceneWithWallet("Store", 77, false)});
    ASSERT_TRUE(world.openScene(0));
    world.frame(1.0 / 60);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(StoreScriptHandler::storeScript, made[0]);

    for (int scene : {1, 0, 2, 1}) {
        world.loadScene(scene);
        world.frame(1.0 / 60);  // the load happens at the end of this frame
        world.frame(1.0 / 60);  // the copy's destruction at the end of the next
        EXPECT_TRUE(made.back().empty()) << "the copy in scene " << scene << " is still alive";
        EXPECT_EQ(StoreScriptHandler::storeScript, made[0]);
        EXPECT_EQ(StoreScriptHandler::storeScript->getRewardOfLevel(0), 10);
        // Only the active scene's content is there: no copy kept its scene root alive.
        for (const char* content : {"StartContent", "MenuContent", "StoreContent"})
            EXPECT_EQ(world.find(content) != nullptr, world.activeSceneName() + "Content" == content)
                << content << " in scene " << scene;
    }
    EXPECT_EQ(made.size(), 5u);
}

}  // namespace
}  // namespace bg
