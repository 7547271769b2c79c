#include "menus/MainMenu_Manager.h"

#include "ads/AdsManager_ZL.h"
#include "audio/SoundManager.h"
#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "core/World.h"
#include "core/models/Audio.h"
#include "core/models/LoadingPanel.h"
#include "core/models/Widgets.h"
#include "progress/PrefKeys.h"
#include "progress/StoreScriptHandler.h"

namespace bg {

void MainMenu_Manager::beforeFirstFrame() {
    claimSingleInstance(mmsh, *this, {InstanceRule::FirstWinsNewcomerStays});
    OnStart();
    startRoutine(bannerRoutine(0.0), "bannerRoutine");
}

void MainMenu_Manager::OnStart() {
    world().setTimeScale(1.0);
    SoundManager::_SoundManager->playMainMenuSounds(1.0f);
    if (Prefs::getInt(keys::ComingFromGP, 0) == 1) Prefs::setInt(keys::ComingFromGP, 0);
    updateCoins();
}

Routine MainMenu_Manager::bannerRoutine(double delay) {
    co_await wait::seconds(delay);
    AdsManager_ZL::instance->ShowBanner();
}

void MainMenu_Manager::updateCoins() {
    const std::string coins = std::to_string(StoreScriptHandler::storeScript->getTotalEarnedCoins());
    UserCoinsText->setText(coins);
    if (TextLabel* dressUp = dressUpCoinsText.get()) dressUp->setText(coins);
}

void MainMenu_Manager::PlayButtonClickSound() { SoundManager::_SoundManager->playButtonClickSound(); }

void MainMenu_Manager::settingsDialougStatus(bool temp) { settingsDialoug->setActive(temp); }

void MainMenu_Manager::Play() {
    startRoutine(loadSceneBehindPanel(world(), kStoreScene, loadingPanel, loading_Text, LoadingBar), "loadScene");
}

void MainMenu_Manager::SoundToggle() {
    if (soundState) {
        soundButton->sprite = SoundOff;
        Audio::setMasterVolume(0.0f);
    } else {
        soundButton->sprite = soundOn;
        Audio::setMasterVolume(1.0f);
    }
    soundState = !soundState;
}

void MainMenu_Manager::Exitbtn() { Services::application().quit(); }

void MainMenu_Manager::GotoShop() { Shop->setActive(true); }

void MainMenu_Manager::OpenPrivacyLink() { Services::browser().openUrl(privacyPolicyUrl); }
void MainMenu_Manager::OpenMoreapps() { Services::browser().openUrl(moreAppsUrl); }
void MainMenu_Manager::rateUsApp() { Services::browser().openUrl(rateUsUrl); }

void MainMenu_Manager::lateUpdate() {
    if (!isLoading) return;
    Image& bar = *LoadingBar;
    bar.setFillAmount(bar.fillAmount() + kLoadingBarStep);
    if (bar.fillAmount() == 1.0f) isLoading = false;
}

void MainMenu_Manager::describe(TypeBuilder<MainMenu_Manager>& t) {
    t.field("isLoading", &MainMenu_Manager::isLoading);
    t.field("LoadingBar", &MainMenu_Manager::LoadingBar);
    t.field("loading_Text", &MainMenu_Manager::loading_Text);
    t.field("loadingPanel", &MainMenu_Manager::loadingPanel);
    t.field("loadingDelayTime", &MainMenu_Manager::loadingDelayTime);
    t.field("mainMenu", &MainMenu_Manager::mainMenu);
    t.field("settingsDialoug", &MainMenu_Manager::settingsDialoug);
    t.field("Shop", &MainMenu_Manager::Shop);
    t.field("soundButton", &MainMenu_Manager::soundButton);
    t.field("soundOn", &MainMenu_Manager::soundOn);
    t.field("SoundOff", &MainMenu_Manager::SoundOff);
    t.field("UserCoinsText", &MainMenu_Manager::UserCoinsText);
    t.field("dressUpCoinsText", &MainMenu_Manager::dressUpCoinsText);
    t.field("coinstoadd", &MainMenu_Manager::coinstoadd);
    t.field("privacyPolicyUrl", &MainMenu_Manager::privacyPolicyUrl);
    t.field("moreAppsUrl", &MainMenu_Manager::moreAppsUrl);
    t.field("rateUsUrl", &MainMenu_Manager::rateUsUrl);
    t.op("OnStart", &MainMenu_Manager::OnStart);
    t.op("updateCoins", &MainMenu_Manager::updateCoins);
    t.op("PlayButtonClickSound", &MainMenu_Manager::PlayButtonClickSound);
    t.op("settingsDialougStatus", &MainMenu_Manager::settingsDialougStatus);
    t.op("Play", &MainMenu_Manager::Play);
    t.op("SoundToggle", &MainMenu_Manager::SoundToggle);
    t.op("Exitbtn", &MainMenu_Manager::Exitbtn);
    t.op("GotoShop", &MainMenu_Manager::GotoShop);
    t.op("OpenPrivacyLink", &MainMenu_Manager::OpenPrivacyLink);
    t.op("OpenMoreapps", &MainMenu_Manager::OpenMoreapps);
    t.op("rateUsApp", &MainMenu_Manager::rateUsApp);
}

}  // namespace bg
