#include "core/CoreTypes.h"

namespace bg {

void registerRenderTypes() {}

}  // namespace bg
