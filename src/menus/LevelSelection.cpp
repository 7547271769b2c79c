#include "menus/LevelSelection.h"

#include "ads/AdsManager_ZL.h"
#include "analytics/AnalyticsGameFunctions.h"
#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/SingleInstance.h"
#include "core/World.h"
#include "core/base/Fault.h"
#include "core/models/LoadingPanel.h"
#include "core/models/Widgets.h"
#include "progress/PlayerSettings.h"
#include "progress/PrefKeys.h"
#include "progress/StoreScriptHandler.h"

namespace bg {

void LevelSelection::onCreate() {
    claimSingleInstance(ls, *this, {InstanceRule::FirstWinsNewcomerStays});
}

void LevelSelection::beforeFirstFrame() {
    Levels.clear();
    for (SceneObject* child : levelsParent->children()) Levels.emplace_back(child);
    totalLevelsUnlocked = Prefs::getInt(keys::TotalLevelsUnlocked, 0);
    if (totalLevelsUnlocked >= 0) {
        for (int i = 0; i <= totalLevelsUnlocked; ++i) lockCover(i).setActive(false);
    }
    if (SceneObject* badge = relaxedBadge.get()) badge->setActive(settings::relaxedMode());
}

SceneObject& LevelSelection::lockCover(int level) const {
    SceneObject& button = *at(Levels, level, "Levels");
    return *at(button.children(), 0, "the children of " + button.path());
}

void LevelSelection::selectLevel(int temp) {
    if (lockCover(temp).activeSelf()) return;
    Prefs::setInt(keys::SelectedLevel, temp);
    AdsManager_ZL::instance->CallInterstitialAd();
    AnalyticsGameFunctions::instance->lvl_Selectbtn();
    startRoutine(loadSceneBehindPanel(world(), kGameplayScene, loadingPanel, loading_Text, LoadingBar), "loadScene");
}

void LevelSelection::updateCoins() {
    UserCoinsText->setText(std::to_string(StoreScriptHandler::storeScript->getTotalEarnedCoins()));
}

void LevelSelection::update() { updateCoins(); }

void LevelSelection::BackBtn() { world().loadSceneAsync(kMainMenuScene); }

void LevelSelection::describe(TypeBuilder<LevelSelection>& t) {
    t.field("levelSelection", &LevelSelection::levelSelection);
    t.field("levelsParent", &LevelSelection::levelsParent);
    t.field("UserCoinsText", &LevelSelection::UserCoinsText);
    t.field("LoadingBar", &LevelSelection::LoadingBar);
    t.field("loading_Text", &LevelSelection::loading_Text);
    t.field("loadingPanel", &LevelSelection::loadingPanel);
    t.field("isLoading", &LevelSelection::isLoading);
    t.field("loadingDelayTime", &LevelSelection::loadingDelayTime);
    t.field("relaxedBadge", &LevelSelection::relaxedBadge);
    t.op("selectLevel", &LevelSelection::selectLevel);
    t.op("updateCoins", &LevelSelection::updateCoins);
    t.op("BackBtn", &LevelSelection::BackBtn);
    t.op("PlayButtonClickSound", &LevelSelection::PlayButtonClickSound);
}

}  // namespace bg
