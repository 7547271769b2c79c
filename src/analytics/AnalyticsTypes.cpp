#include "analytics/AnalyticsTypes.h"

#include "analytics/AnalyticsGameFunctions.h"
#include "analytics/AnalyticsInit.h"
#include "analytics/AnalyticsSdk.h"
#include "core/content/Reflect.h"

namespace bg {

RunModule analyticsModule() {
    return {"analytics", registerAnalyticsTypes, [](Run& run) {
                AnalyticsSdk::install(nullptr);
                run.atEnd([] { AnalyticsSdk::install(nullptr); });
            }};
}

void registerAnalyticsTypes() {
    registerType<AnalyticsInit>("AnalyticsInit");
    registerType<AnalyticsGameFunctions>("AnalyticsGameFunctions");
}

}  // namespace bg
