#pragma once
// The runner's reading commands: component fields through the type registry, a component's own
// enabled flag, the engine settings the game changes, and teleporting an object (docs/scripting.md,
// "Reading components and settings, moving bodies").
#include "app/ScriptCommand.h"

namespace bg::inspect {

const script::CommandTable& inspectCommands();

}  // namespace bg::inspect
