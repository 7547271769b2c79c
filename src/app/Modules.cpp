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
// else: every play (runner, window, web page, tests) is opened from this list (app/OpenPlay.h). A
// folder with only types writes {"name", registerXTypes}; one that brings more gives `xModule()`
// next to its register function, with what core/Run.h's RunModule declares: an install that puts
// back what it changed (run.atEnd), the content checks of its components' rules, the world systems
// its components run in, an after-frame hook. Order: a folder after those it uses, since a field
// naming another folder's type wants that type registered first; systems are made, and hooks run,
// in this order too.
std::span<const RunModule> gameModules() {
    static const RunModule modules[] = {
        coreModule(),
        progressModule(),
        audioModule(),
        analyticsModule(),
        adsModule(),
        rewardsModule(),
        {"device", registerDeviceTypes},
        gameplayModule(),
        menusModule(),
    };
    return modules;
}

}  // namespace bg
