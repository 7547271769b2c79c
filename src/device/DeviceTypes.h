#pragma once

namespace bg {

// Registers the components of device adaptation for scene files.
void registerDeviceTypes();

}  // namespace bg
