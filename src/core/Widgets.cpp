#include "core/CoreTypes.h"

namespace bg {

void registerWidgetTypes() {}

}  // namespace bg
