#include "menus/MenusTypes.h"

#include "core/content/ContentCheck.h"
#include "core/content/Reflect.h"
#include "menus/LevelSelection.h"
#include "menus/MainMenu_Manager.h"
#include "menus/PlayerCustomization.h"
#include "menus/PolicyManager.h"
#include "menus/SceneLoad.h"
#include "menus/SelectionCamera.h"
#include "menus/SelectionStoreHandler.h"
#include "menus/SettingsPanel.h"
#include "menus/Splash.h"

namespace bg {

void registerMenusTypes() {
    registerType<Splash>("Splash");
    registerType<PolicyManager>("PolicyManager");
    registerType<menus::SceneLoad>("SceneLoad");
    registerType<MainMenu_Manager>("MainMenu_Manager");
    registerType<LevelSelection>("LevelSelection");
    registerType<SelectionStoreHandler>("SelectionStoreHandler");
    registerType<SelectionCamera>("SelectionCamera");
    registerType<PlayerCustomization>("PlayerCustomization");
    registerType<SettingsPanel>("SettingsPanel");
}

namespace {
void checkMenusContent(ContentCheck& check) {
    check.raises("PolicyManager", "ShowPolicy", {"OnAcceptPolicy"});
    check.raises("PolicyManager", "AcceptOurPrivacyPolicy", {"OnAcceptPolicy"});
    LevelSelection::checkContent(check);
    SelectionStoreHandler::checkContent(check);
    PlayerCustomization::checkContent(check);
}
}  // namespace

RunModule menusModule() { return {"menus", registerMenusTypes, nullptr, checkMenusContent}; }

}  // namespace bg
