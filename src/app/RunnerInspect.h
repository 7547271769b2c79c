#pragma once
// The runner's reading commands: component fields through the type registry, a component's own
// enabled flag, the engine settings the game changes, and teleporting an object (docs/scripting.md).
#include <functional>
#include <optional>
#include <string>

#include "app/Script.h"

namespace bg {
class PathLookup;
class World;
}

namespace bg::inspect {

// Whether `c` (one of the reading commands) can run against the registered types and the known
// settings: empty when it can, else the problem, reported before anything runs.
std::string check(const script::Command& c);

// Carries out one reading command; the failure seen, or nothing. `print` takes the detail lines.
// `paths` finds the objects the line names.
std::optional<std::string> run(const script::Command& c, World& world, PathLookup& paths,
                               const std::function<void(const std::string&)>& print);

bool isInspectCommand(script::Op op);

}  // namespace bg::inspect
