#pragma once
// The runner's device and platform commands (clock, platform, frame-time, expect opened, expect
// quit), kept apart from the session so that each command's logic sits in one place.
#include <optional>
#include <string>

#include "app/Script.h"

namespace bg {

class HeadlessPlatform;
class HeadlessDriver;

namespace runner {

// Carries out one of the commands above; what was seen when an expectation does not hold.
std::optional<std::string> runDeviceCommand(const script::Command& c, HeadlessPlatform& platform,
                                            HeadlessDriver& driver);

// Commands that still run after the game has asked to quit: they check what it asked for and
// advance no time.
bool runsAfterQuit(script::Op op);

}  // namespace runner
}  // namespace bg
