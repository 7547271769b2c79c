#pragma once
// StoreScriptHandler: the wallet component. It owns the spendable coin balance
// (keys::TotalCoinsEarned) and the authored tables of level rewards and character prices.
//
// One instance lives for the whole run. On creation the first instance publishes itself in
// `storeScript` and keeps its object (its root) across scene loads; any later copy (one placed in
// another scene) destroys its own object, which is gone by the end of the frame. A copy never keeps
// a scene root it merely sits under.
//
// The balance lives in the preference store: every operation that needs it reads the store again,
// and `totalEarnedCoins` is only the last value read or written. Nothing clamps the balance; the
// spending paths check `buyCurrentProduct` (or the balance) before they deduct. Code that adds
// coins goes through addCoins, which saturates at the int limits instead of overflowing.
//
// The tables must cover every level and every character: an index outside them raises a fault
// (logged by the calling event or lifecycle call), it is not a game state.
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"

namespace bg {

class ContentCheck;

class StoreScriptHandler : public Component {
public:
    // Editor-set.
    std::vector<int> rewardPerLevels;  // coins paid on completing level i (0-based, as "SelectedLevel")
    std::vector<int> costOfProduct;    // price of character i (0-based, as the UnlockedPlayer keys)

    static inline Weak<StoreScriptHandler> storeScript;

    // Reads the stored balance (default 0), caches and returns it.
    int getTotalEarnedCoins();
    // Stores `temp` as the balance exactly as given (no check, no clamp).
    void setTotalEarnedCoins(int temp);
    // Adds `amount` to the stored balance, saturating at the int limits. Every code path that pays
    // coins (level reward, reward box) uses this rather than get + set.
    void addCoins(int amount);
    int getRewardOfLevel(int temp) const;
    int returnCostOfProduct(int temp) const;
    // Whether the stored balance covers character `temp`'s price (>=). Deducts nothing.
    bool buyCurrentProduct(int temp);
    // The once-per-install starting grant: replaces the balance with `temp` the first time only.
    // A "FirstTimeComing_1" that is present but not a readable int counts as set (logged).
    void firstTimeComing(int temp);

    void onCreate() override;

    static void describe(TypeBuilder<StoreScriptHandler>& t);
    // The content rules of its fields that span scenes (core/content/ContentCheck.h).
    static void checkContent(ContentCheck& check);

private:
    int totalEarnedCoins = 0;
};

// The reward box's payouts. A coins reward raises GameData's Coins and the spendable balance by
// `amount`; a gems reward raises GameData's Gems only. Both saturate at the int limits. Without a
// wallet component the balance key is still raised directly, so a payout is never half lost
// (a warning says the wallet was missing).
void payCoinsReward(int amount);
void payGemsReward(int amount);

}  // namespace bg
