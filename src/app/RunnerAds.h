#pragma once
// The runner's ad commands, played against the run's simulated ad network (docs/scripting.md,
// "The simulated ad network").
#include "app/ScriptCommand.h"

namespace bg::runner_ads {

const script::CommandTable& adCommands();

}  // namespace bg::runner_ads
