#pragma once
// The runner's commands that look at what a player sees and what the game did, and that flip the
// game's own switches (docs/scripting.md, "What a player sees, what the game did, and the game's
// switches"): a renderer's material slot, a file of the data folder, the calls made to the ad SDK,
// events and log lines that must not be there or must come in an order; the time scale, and a
// component's own enabled flag.
#include "app/ScriptCommand.h"

namespace bg::observe {

// What a player sees and what the game did.
const script::CommandTable& observeCommands();
// The game's own switches: listed after the device commands, printed in the same table as the above.
const script::CommandTable& switchCommands();

}  // namespace bg::observe
