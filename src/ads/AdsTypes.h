#pragma once

namespace bg {

// Registers the advertising components for scene files.
void registerAdsTypes();

}  // namespace bg
