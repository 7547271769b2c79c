#include "analytics/AnalyticsTypes.h"

#include "analytics/AnalyticsGameFunctions.h"
#include "analytics/AnalyticsInit.h"
#include "core/content/Reflect.h"

namespace bg {

void registerAnalyticsTypes() {
    registerType<AnalyticsInit>("AnalyticsInit");
    registerType<AnalyticsGameFunctions>("AnalyticsGameFunctions");
}

}  // namespace bg
