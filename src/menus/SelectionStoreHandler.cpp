/*
 * Drives the character shop: one index picks the character shown, and the buttons, price, title
 * and camera pose all follow from it. Ownership and the chosen character are kept in Prefs, coins
 * in the wallet StoreScriptHandler. Browsing changes the index, refreshes the widgets and starts
 * the camera glides; buying writes coins and ownership as one group; selecting stores the index
 * and then loads the next scene. The wallet and SelectionCamera are reached through static
 * instances, which must be set before the methods here use them.
 */
#include "menus/SelectionStoreHandler.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/SingleInstance.h"
#include "core/World.h"
#include "core/base/Fault.h"
#include "core/base/Log.h"
#include "core/content/ContentCheck.h"
#include "core/models/LoadingPanel.h"
#include "core/models/Widgets.h"
#include "menus/SelectionCamera.h"
#include "progress/PrefKeys.h"
#include "progress/StoreScriptHandler.h"

namespace bg {

void SelectionStoreHandler::beforeFirstFrame() {
    claimSingleInstance(ssh, *this, {InstanceRule::FirstWinsNewcomerStays});
    ENV->setActive(true);
    // Has to run before refreshButtons, which reads the same key: on a first run character 0 would
    // otherwise be offered for sale.
    if (Prefs::getInt(keys::unlockedPlayerKey(0), 0) == 0) Prefs::setInt(keys::unlockedPlayerKey(0), 1);
    refreshButtons();
}

// The label is rewritten on each update, so a balance changed elsewhere shows up without a
// notification.
void SelectionStoreHandler::update() { updateCoins(); }

void SelectionStoreHandler::refreshButtons() {
    const int n = characterCount();
    if (TextLabel* title = characterTitle.get();
        title && currentSelected >= 0 && std::size_t(currentSelected) < characterNames.size())
        title->setText(characterNames[std::size_t(currentSelected)]);
    // Both arrows go on first, then the ends hide one. With three characters, index 0 keeps only
    // right and index 1 keeps both; index 2 skips this block, so left stays as index 1 left it and
    // right is hidden. A single character hides both.
    if (currentSelected < n - 1) {
        leftButton->setActive(true);
        rightButton->setActive(true);
    }
    if (currentSelected == 0) leftButton->setActive(false);
    if (currentSelected + 1 == n) rightButton->setActive(false);

    // Only the value 1 counts as owned; a missing key reads as 0 and shows the price.
    if (Prefs::getInt(keys::unlockedPlayerKey(currentSelected), 0) == 1) {
        costOfPlayer->setActive(false);
        buyPlayer->setActive(false);
        selectPlayer->setActive(true);
    } else {
        costOfPlayer->setActive(true);
        buyPlayer->setActive(true);
        selectPlayer->setActive(false);
        costOfPlayerText->setText(
            std::to_string(StoreScriptHandler::storeScript->returnCostOfProduct(currentSelected)));
    }
}

// True steps forward, false back. The parameter hides the member temp, which buyProduct uses for
// the remaining balance.
void SelectionStoreHandler::leftRightState(bool temp) {
    const int wanted = currentSelected + (temp ? 1 : -1);
    // The floor of 0 keeps the bounds in order for an empty list, as std::clamp requires. With
    // three characters, a step forward from 2 gives wanted 3 and last 2, so the index stays 2 and
    // the warning is logged.
    const int last = std::max(0, characterCount() - 1);
    currentSelected = std::clamp(wanted, 0, last);
    if (currentSelected != wanted) {
        Log::warning("SelectionStoreHandler: browse step to character " + std::to_string(wanted) +
                     " is outside 0.." + std::to_string(last) + "; staying on " + std::to_string(currentSelected));
    }
    refreshButtons();

    SelectionCamera& camera = *SelectionCamera::SC;
    // Poses are matched to characters by index, so Target_Position needs an entry for each
    // character.
    SceneObject& pose = *at(camera.Target_Position, currentSelected, "Target_Position");
    startRoutine(camera.LerpPosition(pose.transform().position(), kGlideSeconds), "LerpPosition");
    startRoutine(camera.LerpRotation(pose.transform().rotation(), kGlideSeconds), "LerpRotation");
}

// A refusal by the wallet shows notEnoughCoins and returns before this method writes any
// preference.
void SelectionStoreHandler::buyProduct() {
    StoreScriptHandler& wallet = *StoreScriptHandler::storeScript;
    if (!wallet.buyCurrentProduct(currentSelected)) {
        notEnoughCoins->setActive(true);
        return;
    }
    // Read only once the wallet has agreed. The deduction is worked out here: 500 coins and a
    // price of 200 leave 300, which temp keeps for balanceAfterLastPurchase.
    const int balance = wallet.getTotalEarnedCoins();
    const int cost = wallet.returnCostOfProduct(currentSelected);
    temp = balance - cost;
    {
        // The price and the character are stored together or not at all.
        PrefsWriteGroup purchase;
        wallet.setTotalEarnedCoins(balance - cost);
        // The same button state refreshButtons gives an owned character; the arrows and title need
        // no refresh, as the index has not changed.
        costOfPlayer->setActive(false);
        buyPlayer->setActive(false);
        selectPlayer->setActive(true);
        Prefs::setInt(keys::unlockedPlayerKey(currentSelected), 1);
    }
    // Placed after the block, so the write group has ended when the label reads the balance.
    updateCoins();
}

// Relies on refreshButtons and buyProduct to keep the select button active only for an owned
// character.
void SelectionStoreHandler::selectedPlayer() {
    Prefs::setInt(keys::currentSelectedPlayer, currentSelected);
    Log::info("player is " + std::to_string(Prefs::getInt(keys::currentSelectedPlayer, 0)));
    startRoutine(loadSceneBehindPanel(world(), kLevelSelectionScene, loadingPanel, loading_Text, LoadingBar),
                 "loadScene");
}

void SelectionStoreHandler::BackBtn() { world().loadSceneAsync(kMainMenuScene); }

void SelectionStoreHandler::PlayButtonClickSound() { SoundManager::_SoundManager->playButtonClickSound(); }

void SelectionStoreHandler::updateCoins() {
    UserCoinsText->setText(std::to_string(StoreScriptHandler::storeScript->getTotalEarnedCoins()));
}

// checkContent looks up objectSelected and currentSelected by the same strings, so a rename has to
// be made in both places.
void SelectionStoreHandler::describe(TypeBuilder<SelectionStoreHandler>& t) {
    t.field("ENV", &SelectionStoreHandler::ENV);
    t.field("objectSelected", &SelectionStoreHandler::objectSelected);
    t.field("currentSelected", &SelectionStoreHandler::currentSelected);
    t.field("cameraLookingAtPlayer", &SelectionStoreHandler::cameraLookingAtPlayer);
    t.field("leftButton", &SelectionStoreHandler::leftButton);
    t.field("rightButton", &SelectionStoreHandler::rightButton);
    t.field("selectPlayer", &SelectionStoreHandler::selectPlayer);
    t.field("buyPlayer", &SelectionStoreHandler::buyPlayer);
    t.field("costOfPlayer", &SelectionStoreHandler::costOfPlayer);
    t.field("costOfPlayerText", &SelectionStoreHandler::costOfPlayerText);
    t.field("characterTitle", &SelectionStoreHandler::characterTitle);
    t.field("characterNames", &SelectionStoreHandler::characterNames);
    t.field("notEnoughCoins", &SelectionStoreHandler::notEnoughCoins);
    t.field("UserCoinsText", &SelectionStoreHandler::UserCoinsText);
    t.field("LoadingBar", &SelectionStoreHandler::LoadingBar);
    t.field("loading_Text", &SelectionStoreHandler::loading_Text);
    t.field("loadingPanel", &SelectionStoreHandler::loadingPanel);
    t.field("isLoading", &SelectionStoreHandler::isLoading);
    t.field("loadingDelayTime", &SelectionStoreHandler::loadingDelayTime);
    t.op("leftRightState", &SelectionStoreHandler::leftRightState);
    t.op("buyProduct", &SelectionStoreHandler::buyProduct);
    t.op("selectedPlayer", &SelectionStoreHandler::selectedPlayer);
    t.op("BackBtn", &SelectionStoreHandler::BackBtn);
    t.op("PlayButtonClickSound", &SelectionStoreHandler::PlayButtonClickSound);
    t.op("updateCoins", &SelectionStoreHandler::updateCoins);
}

// The wallet prices every character, the camera rig has a pose for each, and the first shown is one.
void SelectionStoreHandler::checkContent(ContentCheck& check) {
    // Each wallet is held against each store, whatever scene it is in, while a camera is compared
    // only with a store in its own scene. Surplus prices or poses pass; only a shortage is
    // reported.
    auto stores = check.componentsOfType("SelectionStoreHandler");
    auto wallets = check.componentsOfType("StoreScriptHandler");
    for (const FoundComponent& store : stores) {
        const std::size_t n = store.count("objectSelected");
        const std::string charactersAt = ContentCheck::where(store, "SelectionStoreHandler", "objectSelected");
        if (n == 0) check.problem(store, "SelectionStoreHandler.objectSelected", "lists no character");
        for (const FoundComponent& w : wallets)
            if (w.count("costOfProduct") < n)
                check.problem(w, "StoreScriptHandler.costOfProduct",
                              "has " + std::to_string(w.count("costOfProduct")) + " prices for " + std::to_string(n) +
                                  " characters (" + charactersAt + ")");
        for (const FoundComponent& cam : check.componentsOfType("SelectionCamera"))
            if (cam.scene == store.scene && cam.count("Target_Position") < n)
                check.problem(store.scene->file, cam.path, "SelectionCamera.Target_Position",
                              "has " + std::to_string(cam.count("Target_Position")) + " camera poses for " + std::to_string(n) +
                                  " characters (" + charactersAt + ")");
        // A value that is not an integer is skipped. The negative test comes first, so -1 is never
        // converted to an unsigned index.
        const json& start = store.field("currentSelected");
        if (start.is_number_integer() && (start.get<int>() < 0 || start.get<std::size_t>() >= n))
            check.problem(store, "SelectionStoreHandler.currentSelected",
                          std::to_string(start.get<int>()) + " names no character (0 to " + std::to_string(n) + " - 1)");
    }
    // A game (it has levels) whose wallet sells characters needs the store that shows them.
    const bool hasLevels = !check.componentsOfType("GameplayScript_Handler").empty();
    if (hasLevels && !check.partial() && !wallets.empty() && stores.empty())
        check.problem("build.json", "", "", "no scene holds the character store SelectionStoreHandler");
}

}  // namespace bg
