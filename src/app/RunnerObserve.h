#pragma once
// The runner's commands that look at what a player sees and what the game did, and that flip the
// game's own switches (docs/scripting.md): a renderer's material slot, a file of the data folder,
// the calls made to the ad SDK, events and log lines that must not be there or must come in an
// order, the time scale, and a component's own enabled flag.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Script.h"
#include "core/base/Log.h"

namespace bg {
class PathLookup;
class SimulatedAdNetwork;
class World;
}  // namespace bg

namespace bg::observe {

bool isObserveCommand(script::Op op);

// Whether `c` can run against the registered types: empty when it can, else the problem, reported
// before anything runs.
std::string check(const script::Command& c);

// What the commands read and change.
struct Context {
    World& world;
    PathLookup& paths;
    SimulatedAdNetwork& ads;
    const std::string& dataFolder;
    std::function<std::vector<LogEntry>()> log;          // the run's log lines so far
    std::function<std::vector<std::string>()> events;    // the run's analytics events so far
    std::function<void(const std::string&)> print;       // a detail line of the transcript
};

// Carries out one command; the failure seen, or nothing.
std::optional<std::string> run(const script::Command& c, Context& context);

}  // namespace bg::observe
