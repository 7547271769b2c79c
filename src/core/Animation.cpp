#include "core/CoreTypes.h"

namespace bg {

void registerAnimationTypes() {}

}  // namespace bg
