#include "core/CoreTypes.h"

namespace bg {

void registerPhysicsTypes() {}

}  // namespace bg
