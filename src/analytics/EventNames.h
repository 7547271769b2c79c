#pragma once
// The names of the analytics events the game sends, in one place: CustomAnalytics builds them
// here, and `babygame report` reads them back through the same functions, so the two cannot
// disagree about a name's form.
//
//   level started    "level_started_" STEP "_" LEVEL     (STEP and LEVEL as given)
//   level failed     "level_failed_" CAUSE "_" LEVEL     (spaces in CAUSE become "_")
//   level completed  "level_completed_" STEP "_" LEVEL  (spaces in STEP become "_")
//   design event     NAME                               (spaces become "_")
#include <optional>
#include <string>
#include <string_view>

namespace bg::event_names {

// The level selection's button, whose level-started event names the level chosen.
inline constexpr std::string_view kLevelChosen = "LevelSelection";
// The step of a won level's completed event.
inline constexpr std::string_view kLevelWon = "Success";

// What the ad network did; every ad event's name starts with kAdEventPrefix.
inline constexpr std::string_view kAdEventPrefix = "Mediation_";
inline constexpr std::string_view kInterstitialRequested = "Mediation_Interstitial_Requested";
inline constexpr std::string_view kInterstitialLoaded = "Mediation_Interstitial_Loaded";
inline constexpr std::string_view kInterstitialOpened = "Mediation_Interstitial_Opened";
inline constexpr std::string_view kInterstitialClosed = "Mediation_Interstitial_Closed";
static_assert(kInterstitialRequested.starts_with(kAdEventPrefix) && kInterstitialLoaded.starts_with(kAdEventPrefix) &&
              kInterstitialOpened.starts_with(kAdEventPrefix) && kInterstitialClosed.starts_with(kAdEventPrefix));

std::string levelStarted(std::string_view step, std::string_view level);
std::string levelFailed(std::string_view cause, std::string_view level);
std::string levelCompleted(std::string_view step, std::string_view level);
std::string designEvent(std::string_view name);

bool isAdEvent(std::string_view name);

// A level event of the funnel, read back from its name: a level chosen on the level selection, won,
// or failed (with its cause). `level` is the text after the name's last part, not checked to be a
// number; a failed event without a cause has an empty level.
struct LevelEvent {
    enum class Kind { Chosen, Won, Failed };
    Kind kind;
    std::string_view cause;  // Failed only
    std::string_view level;
};
std::optional<LevelEvent> readLevelEvent(std::string_view name);

}  // namespace bg::event_names
