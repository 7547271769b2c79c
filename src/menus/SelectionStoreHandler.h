#pragma once
// SelectionStoreHandler: the character store (build index 2). Browsing moves the camera between
// the characters' poses; an owned character ("UnlockedPlayer<i>" = 1) offers the select button,
// another its price and the buy button. Buying spends coins through the wallet; selecting stores
// "currentSelectedPlayer" and loads the level selection (index 3) behind the loading panel.
//
// Before its first frame it claims `ssh` if empty, activates ENV, makes character 0 owned and
// refreshes the buttons. The store always opens on the authored `currentSelected`.
//
// The browse buttons are hidden at the ends, which is what keeps the index in range; a browse
// step that would still leave 0..N-1 (two steps reaching it in one frame, or a call from a scene
// event) is clamped to the nearest end with a logged warning, so the index never names a
// character that does not exist.
//
// Each browse step starts a position and a rotation glide of 0.8 seconds on this component; earlier
// glides are not stopped, and the newest leaves the camera on its target.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"

namespace bg {

class ContentCheck;
class Image;
class TextLabel;

class SelectionStoreHandler : public Component {
public:
    static constexpr int kMainMenuScene = 1;
    static constexpr int kLevelSelectionScene = 3;
    static constexpr float kGlideSeconds = 0.8f;

    // Editor-set.
    Weak<SceneObject> ENV;
    std::vector<Weak<SceneObject>> objectSelected;  // one per character; only the count is used
    int currentSelected = 0;
    Weak<SceneObject> cameraLookingAtPlayer;  // not used by the store's logic
    Weak<SceneObject> leftButton;
    Weak<SceneObject> rightButton;
    Weak<SceneObject> selectPlayer;
    Weak<SceneObject> buyPlayer;
    Weak<SceneObject> costOfPlayer;
    Weak<TextLabel> costOfPlayerText;
    Weak<SceneObject> notEnoughCoins;
    Weak<TextLabel> UserCoinsText;
    Weak<Image> LoadingBar;
    Weak<TextLabel> loading_Text;
    Weak<SceneObject> loadingPanel;
    bool isLoading = false;      // not used by the store's logic
    float loadingDelayTime = 0;  // not used by the store's logic
    // The title naming the character shown (optional): characterNames[currentSelected], when there
    // is one.
    Weak<TextLabel> characterTitle;
    std::vector<std::string> characterNames;

    static inline Weak<SelectionStoreHandler> ssh;

    void leftRightState(bool temp);
    void buyProduct();
    void selectedPlayer();
    void BackBtn();
    void PlayButtonClickSound();
    void updateCoins();

    int characterCount() const { return static_cast<int>(objectSelected.size()); }
    int balanceAfterLastPurchase() const { return temp; }

    void beforeFirstFrame() override;
    void update() override;

    static void describe(TypeBuilder<SelectionStoreHandler>& t);
    // The content rules of its fields that span scenes (core/content/ContentCheck.h).
    static void checkContent(ContentCheck& check);

private:
    void refreshButtons();
    int temp = 0;
};

}  // namespace bg
