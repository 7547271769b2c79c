#pragma once
// The one catalogue of preference keys: every lasting piece of player progress (except the
// customization save file) lives in the preference store under one of these texts.
//
// Each constant is named exactly like the key it holds, so searching for a key finds its constant
// and nothing else. The texts are the players' stored data: renaming one silently loses that
// progress on every existing install. Never write a key's text anywhere but here.
//
// Types and defaults (an absent key reads as the default; flags are 1 = set, 0 or absent = not):
//
//   key                         type    default  meaning
//   TotalCoinsEarned            int     0        spendable coin balance shown on every screen
//   totalCoins                  int     0        secondary coin counter (GameData::Coins), not shown
//   Gems                        int     0        gem counter (GameData::Gems), not shown
//   FirstTimeComing_1           int     0        1 = the starting coin grant has been given
//   SelectedLevel               int     0        0-based index of the level to play
//   TotalLevelsUnlocked         int     0        0-based index of the highest playable level
//   ComingFromGP                int     0        1 = gameplay ran since the main menu was entered
//   UnlockedPlayer<i>           int     0        1 = character i is owned (see unlockedPlayerKey)
//   currentSelectedPlayer       int     0        index of the character chosen for play
//   initialData                 int     absent   presence only: save record prices were seeded
//   PolicyAccept                int     0        1 = consent given on the splash screen
//   PrivacyPolicy               int     0        1 = consent given on the privacy-policy panel
//   Volume                      float   1.0      gameplay master volume (presence tested first)
//   Vol                         float   1.0      menu master volume
//   SFXVol                      float   1.0      menu effects volume
//   CurrentRewardIndex          int     0        reward box rewards claimed this cycle, 0..6
//   RewardsCompletionDateTime   string  now      when the reward cycle was completed
//   GotOriginals                int     absent   presence only: native resolution recorded
//   OriginalResolutionWidth     int     0        native screen width in pixels
//   OriginalResolutionHeight    int     0        native screen height in pixels
//   ScreenResolutionWidth       int     0        reduced gameplay width (presence tested first)
//   ScreenResolutionHeight      int     0        reduced gameplay height
//   ScreenResolutionCounter     int     0        index of the next resolution step down
//   Score                       int     0        ad test panel counter, not part of the wallet
//   PendingPurchase             string  absent   a customization item paid for whose save may not
//                                                have reached the file ("Cloth 3"); see
//                                                GSF_SaveLoad::completePendingPurchase. Absent
//                                                after every completed purchase
//
// The player's settings (the settings panel writes them; absent means the game as it always was):
//   MusicVol                    float   1.0      music volume, scaling every music source
//   TextScale                   int     0        text size: 0, 1, 2 for 100 %, 125 %, 150 %
//   RelaxedMode                 int     0        1 = timed levels count no time and never fail on it
//   ReducedMotion               int     0        1 = shines, glides and the orbit camera hold still
//   PrivacyDeclined             int     0        1 = the player declined the privacy choice: the
//                                                ads never start and analytics collects nothing
//   ProgressResetPending        int     absent   presence only: a reset of progress has committed
//                                                its keys but may not have removed the save file
//                                                yet (see progress/ProgressReset.h)
#include <string>
#include <string_view>

namespace bg::keys {

// Wallet.
inline constexpr std::string_view TotalCoinsEarned = "TotalCoinsEarned";
inline constexpr std::string_view totalCoins = "totalCoins";
inline constexpr std::string_view Gems = "Gems";
inline constexpr std::string_view FirstTimeComing_1 = "FirstTimeComing_1";

// Level progress.
inline constexpr std::string_view SelectedLevel = "SelectedLevel";
inline constexpr std::string_view TotalLevelsUnlocked = "TotalLevelsUnlocked";
inline constexpr std::string_view ComingFromGP = "ComingFromGP";

// Characters and customization.
// Prefix only: the stored key is this text followed by the character's decimal index.
inline constexpr std::string_view UnlockedPlayer = "UnlockedPlayer";
inline constexpr std::string_view currentSelectedPlayer = "currentSelectedPlayer";
inline constexpr std::string_view initialData = "initialData";
inline constexpr std::string_view PendingPurchase = "PendingPurchase";

// Consent.
inline constexpr std::string_view PolicyAccept = "PolicyAccept";
inline constexpr std::string_view PrivacyPolicy = "PrivacyPolicy";

// Audio.
inline constexpr std::string_view Volume = "Volume";
inline constexpr std::string_view Vol = "Vol";
inline constexpr std::string_view SFXVol = "SFXVol";
inline constexpr std::string_view MusicVol = "MusicVol";

// Player settings.
inline constexpr std::string_view TextScale = "TextScale";
inline constexpr std::string_view RelaxedMode = "RelaxedMode";
inline constexpr std::string_view ReducedMotion = "ReducedMotion";
inline constexpr std::string_view PrivacyDeclined = "PrivacyDeclined";
inline constexpr std::string_view ProgressResetPending = "ProgressResetPending";

// Reward box.
inline constexpr std::string_view CurrentRewardIndex = "CurrentRewardIndex";
inline constexpr std::string_view RewardsCompletionDateTime = "RewardsCompletionDateTime";

// Quality and resolution.
inline constexpr std::string_view GotOriginals = "GotOriginals";
inline constexpr std::string_view OriginalResolutionWidth = "OriginalResolutionWidth";
inline constexpr std::string_view OriginalResolutionHeight = "OriginalResolutionHeight";
inline constexpr std::string_view ScreenResolutionWidth = "ScreenResolutionWidth";
inline constexpr std::string_view ScreenResolutionHeight = "ScreenResolutionHeight";
inline constexpr std::string_view ScreenResolutionCounter = "ScreenResolutionCounter";

// Ad test panel.
inline constexpr std::string_view Score = "Score";

// The ownership key of character `index` (0-based): "UnlockedPlayer" and the index in decimal
// digits with no leading zeros, so character 10 is "UnlockedPlayer10".
inline std::string unlockedPlayerKey(int index) {
    std::string key(UnlockedPlayer);
    key += std::to_string(index);
    return key;
}

}  // namespace bg::keys
