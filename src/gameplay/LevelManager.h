#pragma once
// LevelManager: the gameplay scene's owner of the player. It holds the baby, its camera, its
// on-screen controls (`playerUi`, hidden by scaling it to zero, never by deactivating it), the
// task panel and the two fade cutscene players, and dresses the baby as the stored character.
//
// On creation it stops both fades, publishes itself in `instance` (the last one created wins) and
// activates the environment. The delayed player operations wait in scaled time; a delay of 0
// still lets one frame pass. Several can be in flight; they take effect in the order their waits
// end.
//
// The character looks table (index "currentSelectedPlayer", default 0):
//   c  face  hair mesh  hair texture  hair colour  dress  eyes
//   0  0     2          0             yellow       0      0
//   1  1     3          1             yellow       1      1
//   2  2     0          2             white        2      2
//   3  3     1          3             white        3      3
//   4  4     2          1             yellow       4      4
// The hair colour is the hair material's main colour. Another index, or an array too short for
// the row, is logged as an error and changes nothing.
//
// What the player chose in dress-up wins over the character's row for what it chose: the cloth,
// hair and eye items the save file says are worn (item n is entry n - 1 of `clothItems`,
// `hairItems`, `eyeItems`, the customization catalogue's textures) replace the row's dress, hair
// and eye textures. The face, the hair mesh and the hair colour stay the character's. A save file
// that is missing or cannot be trusted, an item number outside a list (0: nothing chosen yet,
// or a reset) or an
// empty list leaves that part to the row; the file is only read, never changed.
#include <memory>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Assets.h"
#include "core/content/Reflect.h"
#include "core/models/Animation.h"
#include "core/models/Render.h"
#include "core/models/Widgets.h"

namespace bg {

class ContentCheck;

class LevelManager : public Component {
public:
    // Editor-set.
    Weak<SceneObject> environemnt;
    Weak<CutscenePlayer> fadeScreen;
    Weak<CutscenePlayer> fadeScreenTrigger;
    Weak<SceneObject> screenUi;
    Weak<TextLabel> taskDisc;
    Weak<SceneObject> player;
    Weak<SceneObject> playerUi;
    Weak<SceneObject> playerCam;
    std::shared_ptr<Material> face;
    std::vector<std::shared_ptr<Texture>> face_Textures;
    Weak<MeshSlot> Baby;
    std::vector<std::shared_ptr<Mesh>> hair;
    std::shared_ptr<Material> Hair;
    std::vector<std::shared_ptr<Texture>> hair_textures;
    std::shared_ptr<Material> Eye;
    std::vector<std::shared_ptr<Texture>> eye_texture;
    std::shared_ptr<Material> Dress;
    std::vector<std::shared_ptr<Texture>> Dress_Texture;
    // The dress-up items, as the customization catalogue lists them. Optional.
    std::vector<std::shared_ptr<Texture>> clothItems;
    std::vector<std::shared_ptr<Texture>> hairItems;
    std::vector<std::shared_ptr<Texture>> eyeItems;
    // The HUD navigation marker pointed at the player when it is shown. Optional.
    Weak<HudNavigation> hudNavigation;

    static inline Weak<LevelManager> instance;

    void SelectedCharacter();
    void PlayerDisable(float delay);
    void PlayerEnable(float delay);
    void ScreenUIEnable();
    void ScreenUIDisable();
    void UIEnable();
    void UIDisable();
    void FadeScreen();
    void FadeScreeTrigger();
    void EnableTaskHandelerScript();

    void onCreate() override;
    void beforeFirstFrame() override;

    static void describe(TypeBuilder<LevelManager>& t);
    // Every item list given is the customization catalogue's list of that category, so a level
    // wears the texture the player chose in dress-up.
    static void checkContent(ContentCheck& check);

private:
    void wearChosenItems(Material& dress, Material& hair, Material& eye) const;
    Routine PlayerDisableDelay(float delay);
    Routine PlayerEnableDelay(float delay);
};

}  // namespace bg
