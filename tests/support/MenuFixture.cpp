#include "support/MenuFixture.h"

#include <vector>

#include "ads/AdsManager_ZL.h"
#include "ads/InitializeAdNetwork.h"
#include "core/SceneObject.h"
#include "progress/StoreScriptHandler.h"

namespace bg::test {

MenuRun::MenuRun() {
    std::vector<ContentProblem> problems;
    content = Content::open(std::string(BABYGAME_SOURCE_DIR) + "/tests/menus/fixtures", problems);
    if (content) world.setBuildList(content->buildList());
}

bool MenuRun::open(int scene) {
    // What the start scene would have left behind: the wallet, the ad facade and its bootstrap, kept
    // across loads.
    if (!StoreScriptHandler::storeScript) {
        auto* wallet = world.createObject("Wallet")->addComponent<StoreScriptHandler>();
        wallet->costOfProduct = {0, 100, 250};
        wallet->rewardPerLevels = {100, 150, 200, 250, 300};
        SceneObject* ads = world.createObject("Ads");
        ads->addComponent<AdsManager_ZL>();
        ads->addComponent<InitializeAdNetwork>();
    }
    return content && world.openScene(scene);
}

}  // namespace bg::test
