#pragma once
// The runner's device and platform commands (docs/scripting.md, "Device and platform commands"):
// the local clock, the platform kind, the frame time, and what the game asked of the platform
// (an address opened, a quit).
#include <string>

#include "app/ScriptCommand.h"
#include "core/Services.h"
#include "core/base/DateTime.h"

namespace bg::runner {

struct ClockSet {
    LocalSeconds time = 0;
};
struct ClockAdvance {
    double minutes = 0;
};
struct Platform {
    PlatformKind kind = PlatformKind::Headless;
};
struct FrameTime {
    double seconds = 0;
};
struct ExpectOpened {
    std::string url;
};
struct ExpectQuit {};

const script::CommandTable& deviceCommands();

}  // namespace bg::runner
