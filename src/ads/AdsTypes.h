#pragma once
#include "core/Run.h"

namespace bg {

// The advertising module: its types, and for a run the world system that hands the ad SDK's
// events to the game before each frame's updates; the SDK slot is emptied at the end of a run
// (the caller installs the SDK the run uses: the simulated network, or a scripted fake in tests).
RunModule adsModule();

// Registers the advertising components for scene files.
void registerAdsTypes();

}  // namespace bg
