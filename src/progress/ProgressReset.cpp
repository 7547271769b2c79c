#include "progress/ProgressReset.h"

#include <string>
#include <vector>

#include "core/Prefs.h"
#include "core/base/Log.h"
#include "progress/GSF_SaveLoad.h"
#include "progress/GameData.h"
#include "progress/PrefKeys.h"
#include "progress/SaveData.h"

namespace bg::progress {
namespace {

// The progress keys of the catalogue; "UnlockedPlayer<i>" is matched by its prefix.
constexpr std::string_view kProgressKeys[] = {
    keys::TotalCoinsEarned,    keys::totalCoins,         keys::Gems,
    keys::FirstTimeComing_1,   keys::SelectedLevel,      keys::TotalLevelsUnlocked,
    keys::ComingFromGP,        keys::currentSelectedPlayer, keys::initialData,
    keys::PendingPurchase,     keys::CurrentRewardIndex, keys::RewardsCompletionDateTime,
    keys::Score,
};

bool isProgressKey(std::string_view key) {
    for (std::string_view k : kProgressKeys)
        if (key == k) return true;
    return key.starts_with(keys::UnlockedPlayer) && key.size() > keys::UnlockedPlayer.size();
}

}  // namespace

bool resetProgress(int startingCoins) {
    PreferenceStore& store = Prefs::store();
    const bool granted = store.getInt(keys::FirstTimeComing_1, 0) != 0;
    {
        PrefsWriteGroup reset(store);
        for (const auto& [key, value] : store.entries())
            if (isProgressKey(key)) store.deleteKey(key);
        if (granted) {
            store.setInt(keys::FirstTimeComing_1, 1);
            store.setInt(keys::TotalCoinsEarned, startingCoins);
        }
        store.setInt(keys::ProgressResetPending, 1);
        if (!reset.commit()) {
            Log::error("Progress reset failed: the preferences could not be written");
            return false;
        }
    }
    GameData::forgetCache();
    SaveData::Instance = std::make_shared<SaveData>();  // as at a run's start, until a screen loads it
    finishInterruptedReset();
    Log::info("Progress reset to a fresh install's");
    return true;
}

bool finishInterruptedReset() {
    if (!Prefs::hasKey(keys::ProgressResetPending)) return false;
    // The mark goes only once the file is gone for good: otherwise the next load tries again.
    if (GSF_SaveLoad::DeleteProgressDurably()) Prefs::deleteKey(keys::ProgressResetPending);
    return true;
}

}  // namespace bg::progress
