/*
 * Keeps two integer counters in a function-local static cache in front of the preference store;
 * getters and setters alike go through loadedCache(), which fills it on first use.
 */
#include "progress/GameData.h"

#include "core/Prefs.h"
#include "progress/PrefKeys.h"

namespace bg {
namespace {

// One flag covers both counters, so a single load must read them together.
struct Cache {
    bool loaded = false;
    int coins = 0;
    int gems = 0;
};

Cache& cache() {
    static Cache c;
    return c;
}

Cache& loadedCache() {
    Cache& c = cache();
    if (!c.loaded) {
        c.coins = Prefs::getInt(keys::totalCoins, 0);
        c.gems = Prefs::getInt(keys::Gems, 0);
        c.loaded = true;
    }
    return c;
}

}  // namespace

int GameData::Coins() { return loadedCache().coins; }

void GameData::Coins(int value) {
    loadedCache().coins = value;
    Prefs::setInt(keys::totalCoins, value);
}

int GameData::Gems() { return loadedCache().gems; }

void GameData::Gems(int value) {
    loadedCache().gems = value;
    Prefs::setInt(keys::Gems, value);
}

void GameData::forgetCache() { cache() = Cache{}; }

}  // namespace bg
