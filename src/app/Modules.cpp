#include "app/Modules.h"

#include "ads/AdsTypes.h"
#include "analytics/AnalyticsTypes.h"
#include "audio/AudioTypes.h"
#include "core/models/CoreTypes.h"
#include "device/DeviceTypes.h"
#include "gameplay/GameplayTypes.h"
#include "menus/MenusTypes.h"
#include "progress/ProgressTypes.h"
#include "rewards/RewardsTypes.h"

namespace bg {

// One line per game folder. A new folder adds its line here (and its include above), and nothing
// else: a folder with only types writes {"name", registerXTypes, nullptr}; one that installs
// something for a run (a slot, a cache) gives an install function that undoes it with run.atEnd,
// and one whose components have content rules gives their check, usually as `xModule()` next to
// its register function. Order: a folder after those it uses, since
// a field naming another folder's type wants that type registered first.
std::span<const RunModule> gameModules() {
    static const RunModule modules[] = {
        coreModule(),
        progressModule(),
        audioModule(),
        analyticsModule(),
        adsModule(),
        rewardsModule(),
        {"device", registerDeviceTypes, nullptr},
        gameplayModule(),
        menusModule(),
    };
    return modules;
}

}  // namespace bg
