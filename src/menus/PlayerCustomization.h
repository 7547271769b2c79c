#pragma once
// PlayerCustomization: the customization screen of the main menu scene. Cloth, hair and eye items
// (numbered from 1) are previewed on the displayed baby; owned items are applied and saved at
// once, others offer the buy button with their price. Ownership and the worn items live in the
// save record (SaveData::Instance, saved by GSF_SaveLoad); prices and textures in `playerdata`.
//
// Item number 0 (kNothingChosen) in the save record is no item: the character's own look, which a
// level also keeps (LevelManager). The shipped catalogue starts each category there, so the baby
// looks as the store shows it until the player picks an item.
//
// On creation: a fresh default record is loaded from the save file (a missing or untrusted file
// gives the catalogue's starting record); `_playerCustominationScp` is this screen; with
// "initialData" absent the record is seeded from `playerdata`, saved, and "initialData" written,
// unless an intact save file was found (the preferences were lost, not the purchases): then only
// the key is written back. Last, a purchase a crash interrupted is completed (PendingPurchase.h). When enabled: the baby is shown and the worn items are
// previewed (cloth, eye, hair), which, as they are owned, applies and saves each again; a
// category with nothing chosen is left as the character wears it.
//
// The displayed baby's renderer is the first child of the first child of `player`; its material
// slots 0 (cloth), 2 (eye) and 3 (hair) take previews. The screen gives that renderer its own
// copies of those materials at the first preview, so a preview never reaches the shared materials
// of `playerdata.playerMaterial` (0 cloth, 1 hair, 2 eye), which only applying changes.
//
// The baby shown is the one chosen in the store: when enabled, before the worn items, the
// displayed baby takes `characterLooks` entry "currentSelectedPlayer" (its mesh, which carries the
// hair style, and copies of its materials in the renderer's slot order: the face and the hair's
// colour stay the character's, as in a level). An empty list keeps the scene's own baby; an index
// outside the list is logged as an error and keeps it too.
//
// Item numbers name entry number - 1 of the texture and price lists. A number outside 1..the
// shorter list's length (0 after a save reset, or past the end) is brought into range before
// anything is looked up: 0 or less shows item 1, past the end the last item. Each such number is
// logged once, as a warning, where it enters; nothing is bought because of it.
//
// Camera glides (SetDefaultCameraPosition) take `CameraSpeed` seconds: a position glide and a
// rotation-and-background-scale glide start together; a new glide does not stop a running one.
// In the player's reduced motion ("ReducedMotion") they are cuts.
#include <memory>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Assets.h"
#include "core/content/Reflect.h"
#include "progress/PlayerData.h"

namespace bg {

class ContentCheck;
class Button;
class Renderer;

// One character's own look: the whole baby's mesh and its materials, slot by slot.
struct CharacterLook {
    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;

    static void describe(RecordBuilder<CharacterLook>& r);
};

class PlayerCustomization : public Component {
public:
    enum Category { Cloth = 0, Hair = 1, Eye = 2 };
    static constexpr int kNothingChosen = 0;

    // Editor-set.
    PlayerData playerdata;
    Weak<SceneObject> MainCamera;
    std::vector<Weak<SceneObject>> BGPanelScale;
    Weak<SceneObject> BGPanel;
    float CameraSpeed = 1.0f;
    std::vector<Weak<SceneObject>> DefaultCameraPosition;  // 0: category chooser, 1: hair and eye lists
    Weak<SceneObject> player;
    Weak<SceneObject> playerSelectionPanel;
    Weak<SceneObject> customizationPanel;
    Weak<SceneObject> clothPanel;
    Weak<SceneObject> hairPanel;
    Weak<SceneObject> eyePanel;
    Weak<SceneObject> backBtn;
    Weak<Button> buyBtn;
    Weak<SceneObject> finishBtn;
    std::vector<CharacterLook> characterLooks;  // by "currentSelectedPlayer"

    // Runtime state.
    int openPanel = 0;  // 0 cloth, 1 hair, 2 eye; kept when the chooser is shown again
    int clothNo = 1, hairNo = 1, eyeNo = 1;

    static inline Weak<PlayerCustomization> _playerCustominationScp;

    void OpenClothPanel();
    void OpenHairPanel();
    void OpenEyePanel();
    void OpenCustomizationPanel();
    void FinishBtn();
    void ClothChangeTemp(int i);
    void HairChangeTemp(int i);
    void EyeChangeTemp(int i);
    void ClothChange(int i);
    void HairChange(int i);
    void EyeChange(int i);
    void Buy();
    void SetDefaultCameraPosition(int i);

    void onCreate() override;
    void onEnable() override;

    static void describe(TypeBuilder<PlayerCustomization>& t);
    // The content rules of its fields that span scenes (core/content/ContentCheck.h).
    static void checkContent(ContentCheck& check);

private:
    void preview(Category category, int i);
    void apply(Category category, int i);
    void showPriceOnBuyButton();
    // `i` brought into 1..the category's item count, with a warning when it was not.
    int itemInRange(Category category, int i) const;
    Renderer& displayedRenderer();
    void showSelectedCharacter();
    bool ownMaterials_ = false;
};

}  // namespace bg
