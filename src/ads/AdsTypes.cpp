#include "ads/AdsTypes.h"

#include "ads/AdsManager_ZL.h"
#include "core/content/Reflect.h"

namespace bg {

void registerAdsTypes() { registerType<AdsManager_ZL>("AdsManager_ZL"); }

}  // namespace bg
