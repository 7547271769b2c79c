#pragma once
// MainMenu_Manager: the main menu scene (build index 1). Shows the coin balance (on the menu and
// on the dress-up screen, where the player sees what they can afford), starts the menu
// music and a banner, and answers the menu's buttons. The reward box and the customization screen
// of the same scene refresh the coin text through `mmsh`.
//
// Before its first frame: claims `mmsh` if it is empty (a destroyed menu counts as empty), runs
// `OnStart`, and starts the banner routine (a 0-second scaled wait, so at least one frame, then
// the ad facade's ShowBanner).
//
// The sound toggle's state is not stored: every new menu starts with it on, whatever the listener
// volume is, so after "off" and a trip to the store the first press sets volume 0 again.
//
// The three outside addresses are settings of the scene, like every other tunable.
#include <memory>
#include <string>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Assets.h"
#include "core/content/Reflect.h"

namespace bg {

class Image;
class TextLabel;

class MainMenu_Manager : public Component {
public:
    static constexpr int kStoreScene = 2;
    static constexpr float kLoadingBarStep = 0.006f;

    // Editor-set.
    bool isLoading = false;  // while true the loading bar creeps forward every frame
    Weak<Image> LoadingBar;
    Weak<TextLabel> loading_Text;
    Weak<SceneObject> loadingPanel;
    float loadingDelayTime = 0;  // not used by the menu's logic
    Weak<SceneObject> mainMenu;  // not switched by code
    Weak<SceneObject> settingsDialoug;
    Weak<SceneObject> Shop;
    Weak<Image> soundButton;
    std::shared_ptr<Sprite> soundOn;
    std::shared_ptr<Sprite> SoundOff;
    Weak<TextLabel> UserCoinsText;
    // The same balance on the dress-up screen, which covers the menu. Optional.
    Weak<TextLabel> dressUpCoinsText;
    int coinstoadd = 0;  // not used by the menu's logic
    std::string privacyPolicyUrl;
    std::string moreAppsUrl;  // the developer's store page
    std::string rateUsUrl;    // the game's store page

    static inline Weak<MainMenu_Manager> mmsh;

    // Time scale 1, the menu music at volume 1, "ComingFromGP" cleared if it was 1, the coin text.
    void OnStart();
    void updateCoins();
    void PlayButtonClickSound();
    void settingsDialougStatus(bool temp);
    void Play();
    void SoundToggle();
    void Exitbtn();
    void GotoShop();
    void OpenPrivacyLink();
    void OpenMoreapps();
    void rateUsApp();

    bool soundIsOn() const { return soundState; }

    void beforeFirstFrame() override;
    void lateUpdate() override;

    static void describe(TypeBuilder<MainMenu_Manager>& t);

private:
    Routine bannerRoutine(double delay);
    bool soundState = true;
};

}  // namespace bg
