#pragma once
// LevelSelection: the level selection scene (build index 3). Child i of `levelsParent` is level
// i's button; a button's first child is its lock cover, and a level is locked while that cover is
// active (activeSelf).
//
// On creation it claims `ls` if empty. Before its first frame it lists the buttons, reads
// "TotalLevelsUnlocked" once and uncovers levels 0 to that value inclusive (level 0 is always
// open); other covers keep their authored state. A choice of an open level stores
// "SelectedLevel", asks the ad facade for an interstitial, logs the level-selected analytics event
// and loads gameplay (index 4) behind the loading panel. A press on a locked level is ignored.
// The coin text follows the balance every frame. The relaxed-mode badge (optional) is shown before
// the first frame exactly when the player's relaxed mode is on.
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"

namespace bg {

class ContentCheck;
class Image;
class TextLabel;

class LevelSelection : public Component {
public:
    static constexpr int kMainMenuScene = 1;
    static constexpr int kGameplayScene = 4;

    // Editor-set.
    Weak<SceneObject> levelSelection;  // not switched by code
    Weak<SceneObject> levelsParent;
    Weak<TextLabel> UserCoinsText;
    Weak<Image> LoadingBar;
    Weak<TextLabel> loading_Text;
    Weak<SceneObject> loadingPanel;
    bool isLoading = false;      // not used by the screen's logic
    float loadingDelayTime = 0;  // not used by the screen's logic
    Weak<SceneObject> relaxedBadge;  // says that timed levels are not timed

    // Filled before the first frame from the children of levelsParent.
    std::vector<Weak<SceneObject>> Levels;

    static inline Weak<LevelSelection> ls;

    void selectLevel(int temp);
    void updateCoins();
    void BackBtn();
    void PlayButtonClickSound() {}

    int totalLevelsUnlockedRead() const { return totalLevelsUnlocked; }

    void onCreate() override;
    void beforeFirstFrame() override;
    void update() override;

    static void describe(TypeBuilder<LevelSelection>& t);
    // The content rules of its fields that span scenes (core/content/ContentCheck.h).
    static void checkContent(ContentCheck& check);

private:
    SceneObject& lockCover(int level) const;
    int totalLevelsUnlocked = 0;
};

}  // namespace bg
