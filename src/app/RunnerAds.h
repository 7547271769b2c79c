#pragma once
// The runner's ad commands, played against the run's simulated ad network (docs/scripting.md,
// "The simulated ad network").
#include <functional>
#include <optional>
#include <string>

#include "app/Script.h"

namespace bg {

class SimulatedAdNetwork;

namespace runner_ads {

// Carries out one of the ad commands (Op::AdFinish .. Op::PrintAds); `detail` prints one indented
// transcript line. Returns what failed, or nothing.
std::optional<std::string> run(const script::Command& c, SimulatedAdNetwork& network,
                               const std::function<void(const std::string&)>& detail);

}  // namespace runner_ads
}  // namespace bg
