#include "analytics/EventNames.h"

namespace bg::event_names {
namespace {

constexpr std::string_view kStarted = "level_started_";
constexpr std::string_view kFailed = "level_failed_";
constexpr std::string_view kCompleted = "level_completed_";

std::string spacesToUnderscores(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c == ' ') c = '_';
    }
    return result;
}

}  // namespace

std::string levelStarted(std::string_view step, std::string_view level) {
    std::string event(kStarted);
    event.append(step).append("_").append(level);
    return event;
}

std::string levelFailed(std::string_view cause, std::string_view level) {
    return std::string(kFailed) + spacesToUnderscores(cause) + "_" + std::string(level);
}

std::string levelCompleted(std::string_view step, std::string_view level) {
    return std::string(kCompleted) + spacesToUnderscores(step) + "_" + std::string(level);
}

std::string designEvent(std::string_view name) { return spacesToUnderscores(name); }

bool isAdEvent(std::string_view name) { return name.starts_with(kAdEventPrefix); }

std::optional<LevelEvent> readLevelEvent(std::string_view name) {
    // The level follows the name built with an empty level: "level_started_LevelSelection_".
    static const std::string chosen = levelStarted(kLevelChosen, "");
    static const std::string won = levelCompleted(kLevelWon, "");
    if (name.starts_with(chosen)) return LevelEvent{LevelEvent::Kind::Chosen, {}, name.substr(chosen.size())};
    if (name.starts_with(won)) return LevelEvent{LevelEvent::Kind::Won, {}, name.substr(won.size())};
    if (name.starts_with(kFailed)) {
        // CAUSE "_" LEVEL; the cause may itself hold underscores.
        const std::string_view rest = name.substr(kFailed.size());
        const std::size_t last = rest.rfind('_');
        if (last == std::string_view::npos) return LevelEvent{LevelEvent::Kind::Failed, rest, {}};
        return LevelEvent{LevelEvent::Kind::Failed, rest.substr(0, last), rest.substr(last + 1)};
    }
    return std::nullopt;
}

}  // namespace bg::event_names
