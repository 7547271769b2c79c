#include "device/DeviceTypes.h"

#include "core/content/Reflect.h"
#include "device/DisableLogs.h"
#include "device/QualitySettingsAdjuster.h"
#include "device/SafeAera.h"

namespace bg {

void registerDeviceTypes() {
    registerType<QualitySettingsAdjuster>("QualitySettingsAdjuster");
    registerType<SafeAera>("SafeAera");
    registerType<DisableLogs>("DisableLogs");
}

}  // namespace bg
