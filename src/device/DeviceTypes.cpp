#include "device/DeviceTypes.h"

#include "core/content/Reflect.h"

namespace bg {

void registerDeviceTypes() {
}

}  // namespace bg
