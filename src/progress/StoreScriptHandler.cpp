#include "progress/StoreScriptHandler.h"

#include "core/SingleInstance.h"
#include "core/base/Fault.h"
#include "core/base/Log.h"
#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/World.h"
#include "core/content/ContentCheck.h"
#include "progress/GameData.h"
#include "progress/PrefKeys.h"
#include "progress/Wallet.h"

namespace bg {

int StoreScriptHandler::getTotalEarnedCoins() {
    totalEarnedCoins = Prefs::getInt(keys::TotalCoinsEarned, 0);
    return totalEarnedCoins;
}

void StoreScriptHandler::setTotalEarnedCoins(int temp) {
    totalEarnedCoins = temp;
    Prefs::setInt(keys::TotalCoinsEarned, temp);
}

void StoreScriptHandler::addCoins(int amount) { setTotalEarnedCoins(saturatingAdd(getTotalEarnedCoins(), amount)); }

int StoreScriptHandler::getRewardOfLevel(int temp) const { return at(rewardPerLevels, temp, "rewardPerLevels"); }

int StoreScriptHandler::returnCostOfProduct(int temp) const { return at(costOfProduct, temp, "costOfProduct"); }

bool StoreScriptHandler::buyCurrentProduct(int temp) {
    // The price is looked up first so that a bad index changes nothing, not even the cache.
    const int price = returnCostOfProduct(temp);
    return getTotalEarnedCoins() >= price;
}

void StoreScriptHandler::firstTimeComing(int temp) {
    // A flag that is there but is no readable int was written by some run: the grant has been
    // given, and giving it again would replace the player's balance.
    const PreferenceStore& store = Prefs::store();
    const PrefValue* flag = store.find(keys::FirstTimeComing_1);
    if (flag ? !std::holds_alternative<int>(*flag) : store.holdsUnreadable(keys::FirstTimeComing_1)) {
        Log::warning("Preference \"FirstTimeComing_1\" is stored but is not a readable int; it counts as set "
                     "and the starting grant is not given again");
        return;
    }
    if (std::get_if<int>(flag) && *std::get_if<int>(flag) != 0) return;
    PrefsWriteGroup grant;
    Prefs::setInt(keys::FirstTimeComing_1, 1);
    setTotalEarnedCoins(temp);
}

void StoreScriptHandler::onCreate() {
    // Only the winner keeps its root: a copy placed under another object must not keep that
    // object's scene root alive for the run.
    claimSingleInstance(storeScript, *this, {InstanceRule::FirstWins, /*keepAcrossLoads=*/true});
}

void StoreScriptHandler::describe(TypeBuilder<StoreScriptHandler>& t) {
    t.field("rewardPerLevels", &StoreScriptHandler::rewardPerLevels);
    t.field("costOfProduct", &StoreScriptHandler::costOfProduct);
    t.op("getTotalEarnedCoins", &StoreScriptHandler::getTotalEarnedCoins);
    t.op("setTotalEarnedCoins", &StoreScriptHandler::setTotalEarnedCoins);
    t.op("addCoins", &StoreScriptHandler::addCoins);
    t.op("getRewardOfLevel", &StoreScriptHandler::getRewardOfLevel);
    t.op("returnCostOfProduct", &StoreScriptHandler::returnCostOfProduct);
    t.op("buyCurrentProduct", &StoreScriptHandler::buyCurrentProduct);
    t.op("firstTimeComing", &StoreScriptHandler::firstTimeComing);
}

void payCoinsReward(int amount) {
    PrefsWriteGroup reward;
    GameData::Coins(saturatingAdd(GameData::Coins(), amount));
    if (StoreScriptHandler* wallet = StoreScriptHandler::storeScript.get()) {
        wallet->addCoins(amount);
        return;
    }
    Log::warning("Coins reward paid without a StoreScriptHandler in the run; balance raised directly");
    Prefs::setInt(keys::TotalCoinsEarned, saturatingAdd(Prefs::getInt(keys::TotalCoinsEarned, 0), amount));
}

void payGemsReward(int amount) { GameData::Gems(saturatingAdd(GameData::Gems(), amount)); }

// A negative reward or price would take coins.
void StoreScriptHandler::checkContent(ContentCheck& check) {
    for (const FoundComponent& w : check.componentsOfType("StoreScriptHandler")) {
        check.nonNegative(w, "StoreScriptHandler", "rewardPerLevels", "a level's reward");
        check.nonNegative(w, "StoreScriptHandler", "costOfProduct", "a character's price");
    }
}

}  // namespace bg
