#pragma once
// GameData: the static holder of the two counters the reward box adds to (no screen shows them
// and nothing spends them): `Coins` under keys::totalCoins and `Gems` under keys::Gems.
//
// The first call of any operation in a run loads both counters from the preference store
// (default 0). From then on the getters return the cached values and are never reloaded (but after a
// progress reset), so a store change made behind GameData's back is not seen until the next run. The setters write the
// cache and then the store. Main thread only, like every store access.
//
// Spendable coins are not here: they are keys::TotalCoinsEarned, owned by the store component.

namespace bg {

class GameData {
public:
    GameData() = delete;

    static int Coins();
    static void Coins(int value);
    static int Gems();
    static void Gems(int value);

    // Forgets the cache so that the next call loads from the store again, as at the start of a
    // run: each run's start, and a reset of progress, which changes the store behind the cache.
    static void forgetCache();
};

}  // namespace bg
