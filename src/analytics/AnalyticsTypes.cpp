#include "analytics/AnalyticsTypes.h"

#include "analytics/AnalyticsGameFunctions.h"
#include "analytics/AnalyticsInit.h"
#include "analytics/AnalyticsSdk.h"
#include "core/content/Reflect.h"

namespace bg {

RunModule analyticsModule() {
    return {"analytics", registerAnalyticsTypes,
            [](Run& run) {
                run.atEnd([sdk = AnalyticsSdk::installedSdk()] { AnalyticsSdk::install(sdk); });
                AnalyticsSdk::install(nullptr);
            },
            nullptr, {},
            // An SDK that completes its checks on a worker thread hands them over here.
            [](Run&, FrameEnd when) { AnalyticsSdk::current().afterFrame(when); }};
}

void registerAnalyticsTypes() {
    registerType<AnalyticsInit>("AnalyticsInit");
    registerType<AnalyticsGameFunctions>("AnalyticsGameFunctions");
}

}  // namespace bg
