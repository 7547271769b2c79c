#include "menus/LevelSelection.h"

#include "ads/AdsManager_ZL.h"
#include "analytics/AnalyticsGameFunctions.h"
#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/SingleInstance.h"
#include "core/World.h"
#include "core/base/Fault.h"
#include "core/content/ContentCheck.h"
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

namespace {
bool selectsLevel(const CheckedScene& scene, const json& button, const std::string& selectionPath, int level) {
    if (!button.contains("components")) return false;
    for (const json& c : button["components"]) {
        if (c.value("type", "") != "Button" || !c.contains("fields") || !c["fields"].contains("onClick")) continue;
        for (const json& call : c["fields"]["onClick"])
            if (call.value("component", "") == "LevelSelection" && call.value("operation", "") == "selectLevel" &&
                scene.resolve(call["target"]) == selectionPath && call.contains("arg") && call["arg"].is_number_integer() &&
                call["arg"].get<int>() == level)
                return true;
    }
    return false;
}
}  // namespace

// A button for every level of the gameplay scene: button i under levelsParent, with its lock
// cover as first child, selects level i.
void LevelSelection::checkContent(ContentCheck& check) {
    auto controllers = check.componentsOfType("GameplayScript_Handler");
    if (controllers.empty()) return;  // no levels to select
    const FoundComponent& gameplay = controllers.front();
    const std::size_t levelCount = gameplay.count("Levels");
    const std::string levelsAt = ContentCheck::where(gameplay, "GameplayScript_Handler", "Levels");
    for (const FoundComponent& ls : check.componentsOfType("LevelSelection")) {
        std::string parentPath = ls.scene->resolve(ls.field("levelsParent"));
        const json* parent = ls.scene->object(parentPath);
        if (!parent) {
            check.problem(ls, "LevelSelection.levelsParent", "is not set");
            continue;
        }
        const json& buttons = CheckedScene::children(*parent);
        if (buttons.size() < levelCount)
            check.problem(ls, "LevelSelection.levelsParent",
                          "has " + std::to_string(buttons.size()) + " level buttons for " + std::to_string(levelCount) +
                              " levels (" + levelsAt + ")");
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            std::string path = parentPath + "/" + buttons[i].value("name", "");
            if (CheckedScene::children(buttons[i]).empty())
                check.problem(ls.scene->file, path, "children", "level button " + std::to_string(i) + " has no lock cover (its first child)");
            if (!selectsLevel(*ls.scene, buttons[i], ls.path, static_cast<int>(i)))
                check.problem(ls.scene->file, path, "Button.onClick",
                              "does not call LevelSelection.selectLevel on " + ls.path + " with " + std::to_string(i));
        }
    }
}

}  // namespace bg
