#include "core/CoreTypes.h"

namespace bg {

void registerTweenTypes() {}

}  // namespace bg
