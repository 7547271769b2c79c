#include "menus/PlayerCustomization.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/SingleInstance.h"
#include "core/World.h"
#include "core/base/Fault.h"
#include "core/base/Log.h"
#include "core/content/ContentCheck.h"
#include "core/models/Glide.h"
#include "core/models/Render.h"
#include "core/models/Widgets.h"
#include "menus/MainMenu_Manager.h"
#include "progress/GSF_SaveLoad.h"
#include "progress/PendingPurchase.h"
#include "progress/PlayerSettings.h"
#include "progress/PrefKeys.h"
#include "progress/SaveData.h"

namespace bg {
namespace {

constexpr const char* kCategoryNames[] = {"cloth", "hair", "eye"};
// The save record's price list of each category.
constexpr const char* kRecordMembers[] = {"Cloth", "Hair", "Eye"};
// The displayed renderer's material slot of each category.
constexpr int kPreviewSlot[] = {0, 3, 2};
// The catalogue's shared material of each category.
constexpr int kSharedMaterial[] = {0, 1, 2};

std::vector<int>& prices(PlayerCustomization::Category c) {
    SaveData& record = *SaveData::Instance;
    SharedInts& list = c == PlayerCustomization::Cloth ? record.Cloth
                       : c == PlayerCustomization::Hair ? record.Hair
                                                        : record.Eye;
    if (!list) raiseFault(std::string("the save record has no ") + kCategoryNames[c] + " price list");
    return *list;
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void PlayerCustomization::onCreate() {
    SaveData::Instance = std::make_shared<SaveData>();
    const GSF_SaveLoad::Loaded loaded = GSF_SaveLoad::LoadProgress(&playerdata);
    claimSingleInstance(_playerCustominationScp, *this, {InstanceRule::LastWins});
    if (!Prefs::hasKey(keys::initialData)) {
        if (loaded == GSF_SaveLoad::Loaded::Intact) {
            // The preferences were lost, not the save: the player's purchases stay.
            Log::warning("Preference \"initialData\" is missing but the save file is intact; it is kept");
            Prefs::setInt(keys::initialData, 1);
        } else if (seedFromPlayerData(*SaveData::Instance, playerdata)) {
            GSF_SaveLoad::SaveProgress();
            Prefs::setInt(keys::initialData, 1);
        }
    }
    pending::completePendingPurchases();
}

void PlayerCustomization::onEnable() {
    player->setActive(true);
    showSelectedCharacter();
    buyBtn->object().setActive(false);
    const SaveData& record = *SaveData::Instance;
    clothNo = record.CurrentCloth;
    eyeNo = record.CurrentEye;
    // A category with nothing chosen (kNothingChosen) keeps the character's own look.
    if (record.CurrentCloth != kNothingChosen) ClothChangeTemp(record.CurrentCloth);
    if (record.CurrentEye != kNothingChosen) EyeChangeTemp(record.CurrentEye);
    if (record.CurrentHair != kNothingChosen) HairChangeTemp(record.CurrentHair);
}

// ---------------------------------------------------------------- panels

void PlayerCustomization::OpenClothPanel() {
    customizationPanel->setActive(false);
    clothPanel->setActive(true);
    backBtn->setActive(true);
    finishBtn->setActive(false);
    openPanel = Cloth;
}

void PlayerCustomization::OpenHairPanel() {
    SetDefaultCameraPosition(1);
    customizationPanel->setActive(false);
    finishBtn->setActive(false);
    hairPanel->setActive(true);
    backBtn->setActive(true);
    openPanel = Hair;
}

void PlayerCustomization::OpenEyePanel() {
    SetDefaultCameraPosition(1);
    customizationPanel->setActive(false);
    finishBtn->setActive(false);
    eyePanel->setActive(true);
    backBtn->setActive(true);
    openPanel = Eye;
}

void PlayerCustomization::OpenCustomizationPanel() {
    SetDefaultCameraPosition(0);
    customizationPanel->setActive(true);
    finishBtn->setActive(true);
    clothPanel->setActive(false);
    hairPanel->setActive(false);
    eyePanel->setActive(false);
    backBtn->setActive(false);
    buyBtn->object().setActive(false);
}

void PlayerCustomization::FinishBtn() {
    playerSelectionPanel->setActive(false);
    player->setActive(false);
}

// ---------------------------------------------------------------- items

int PlayerCustomization::itemInRange(Category category, int i) const {
    const std::vector<std::shared_ptr<Texture>>& textures =
        category == Cloth ? playerdata.clothTextue : category == Hair ? playerdata.hairTextue : playerdata.eyeTextue;
    const int count = static_cast<int>(std::min(textures.size(), prices(category).size()));
    if (count == 0) raiseFault(std::string("there are no ") + kCategoryNames[category] + " items to show");
    if (i >= 1 && i <= count) return i;
    const int shown = i < 1 ? 1 : count;
    Log::warning(std::string("PlayerCustomization: ") + kCategoryNames[category] + " item " + std::to_string(i) +
                 " does not exist (items 1.." + std::to_string(count) + "); showing item " + std::to_string(shown));
    return shown;
}

Renderer& PlayerCustomization::displayedRenderer() {
    SceneObject& body = *at(player->children(), 0, "the children of player");
    SceneObject& mesh = *at(body.children(), 0, "the children of " + body.path());
    Renderer* renderer = mesh.getComponent<Renderer>();
    if (!renderer) raiseFault(mesh.path() + " has no Renderer");
    if (!ownMaterials_) {
        // Previews change this renderer only: it gets its own copies of the slots they touch.
        for (int slot : kPreviewSlot) {
            std::shared_ptr<Material>& m = at(renderer->materials, slot, "the displayed baby's materials");
            if (m) m = std::make_shared<Material>(*m);
        }
        ownMaterials_ = true;
    }
    return *renderer;
}

void PlayerCustomization::showSelectedCharacter() {
    if (characterLooks.empty()) return;
    const int c = Prefs::getInt(keys::currentSelectedPlayer, 0);
    if (c < 0 || c >= static_cast<int>(characterLooks.size())) {
        Log::error("PlayerCustomization: currentSelectedPlayer " + std::to_string(c) + " names no character (0 to " +
                   std::to_string(characterLooks.size() - 1) + "); the scene's own baby is shown");
        return;
    }
    const CharacterLook& look = characterLooks[static_cast<std::size_t>(c)];
    SceneObject& body = *at(player->children(), 0, "the children of player");
    SceneObject& mesh = *at(body.children(), 0, "the children of " + body.path());
    MeshSlot* slot = mesh.getComponent<MeshSlot>();
    Renderer* renderer = mesh.getComponent<Renderer>();
    if (!slot || !renderer) raiseFault(mesh.path() + " needs a MeshSlot and a Renderer to show a character");
    slot->mesh = look.mesh;
    // Copies, as for previews: the character's own materials stay as the store shows them.
    renderer->materials.clear();
    for (const std::shared_ptr<Material>& m : look.materials)
        renderer->materials.push_back(m ? std::make_shared<Material>(*m) : nullptr);
    ownMaterials_ = true;
}

void PlayerCustomization::ClothChangeTemp(int i) {
    Log::info("this value of I is: " + std::to_string(i));
    preview(Cloth, itemInRange(Cloth, i));
}
void PlayerCustomization::HairChangeTemp(int i) { preview(Hair, itemInRange(Hair, i)); }
void PlayerCustomization::EyeChangeTemp(int i) { preview(Eye, itemInRange(Eye, i)); }

void PlayerCustomization::preview(Category category, int i) {
    const std::vector<std::shared_ptr<Texture>>& textures =
        category == Cloth ? playerdata.clothTextue : category == Hair ? playerdata.hairTextue : playerdata.eyeTextue;
    Renderer& renderer = displayedRenderer();
    std::shared_ptr<Material>& slot = at(renderer.materials, kPreviewSlot[category], "the displayed baby's materials");
    if (!slot) raiseFault(std::string("the displayed baby has no ") + kCategoryNames[category] + " material");
    slot->mainTexture = at(textures, i - 1, kCategoryNames[category]);
    (category == Cloth ? clothNo : category == Hair ? hairNo : eyeNo) = i;
    if (at(prices(category), i - 1, "prices") != 0) {
        showPriceOnBuyButton();
    } else {
        apply(category, i);
        buyBtn->object().setActive(false);
    }
}

void PlayerCustomization::showPriceOnBuyButton() {
    buyBtn->object().setActive(true);
    if (openPanel < Cloth || openPanel > Eye) return;
    const Category category = static_cast<Category>(openPanel);
    const int number = itemInRange(category, category == Cloth ? clothNo : category == Hair ? hairNo : eyeNo);
    SceneObject& label = *at(buyBtn->object().children(), 0, "the children of buyBtn");
    TextLabel* text = label.getComponent<TextLabel>();
    if (!text) raiseFault(label.path() + " has no TextLabel");
    text->setText(std::to_string(at(prices(category), number - 1, "prices")));
}

void PlayerCustomization::ClothChange(int i) { apply(Cloth, itemInRange(Cloth, i)); }
void PlayerCustomization::HairChange(int i) { apply(Hair, itemInRange(Hair, i)); }
void PlayerCustomization::EyeChange(int i) { apply(Eye, itemInRange(Eye, i)); }

void PlayerCustomization::apply(Category category, int i) {
    const std::vector<std::shared_ptr<Texture>>& textures =
        category == Cloth ? playerdata.clothTextue : category == Hair ? playerdata.hairTextue : playerdata.eyeTextue;
    std::shared_ptr<Material>& shared =
        at(playerdata.playerMaterial, kSharedMaterial[category], "playerdata.playerMaterial");
    if (!shared) raiseFault(std::string("playerdata has no ") + kCategoryNames[category] + " material");
    shared->mainTexture = at(textures, i - 1, kCategoryNames[category]);
    SaveData& record = *SaveData::Instance;
    (category == Cloth ? record.CurrentCloth : category == Hair ? record.CurrentHair : record.CurrentEye) = i;
    GSF_SaveLoad::SaveProgress();
}

void PlayerCustomization::Buy() {
    if (openPanel >= Cloth && openPanel <= Eye) {
        const Category category = static_cast<Category>(openPanel);
        const int n = itemInRange(category, category == Cloth ? clothNo : category == Hair ? hairNo : eyeNo);
        int& price = at(prices(category), n - 1, "prices");
        const int balance = Prefs::getInt(keys::TotalCoinsEarned, 0);
        if (balance >= price) {
            {
                // The coins and the note that this item is paid for commit together; the note
                // goes once the save holds the item (see progress/PendingPurchase.h).
                PrefsWriteGroup payment;
                Prefs::setInt(keys::TotalCoinsEarned, balance - price);
                pending::notePurchase(kRecordMembers[category], n);
            }
            price = 0;
            if (GSF_SaveLoad::SaveProgress()) pending::clearPurchases();
            buyBtn->object().setActive(false);
            apply(category, n);
        }
    }
    MainMenu_Manager::mmsh->updateCoins();
}

// ---------------------------------------------------------------- camera

void PlayerCustomization::SetDefaultCameraPosition(int i) {
    SceneObject& pose = *at(DefaultCameraPosition, i, "DefaultCameraPosition");
    SceneObject& scale = *at(BGPanelScale, i, "BGPanelScale");
    const double seconds = settings::motionSeconds(CameraSpeed);
    startRoutine(glidePosition(MainCamera, pose.transform().position(), seconds), "glidePosition");
    startRoutine(glideRotationAndScale(MainCamera, pose.transform().rotation(), BGPanel, scale.transform().localScale,
                                       seconds),
                 "glideRotationAndScale");
}

void CharacterLook::describe(RecordBuilder<CharacterLook>& r) {
    r.field("mesh", &CharacterLook::mesh);
    r.field("materials", &CharacterLook::materials);
}

void PlayerCustomization::describe(TypeBuilder<PlayerCustomization>& t) {
    t.field("playerdata", &PlayerCustomization::playerdata);
    t.field("MainCamera", &PlayerCustomization::MainCamera);
    t.field("BGPanelScale", &PlayerCustomization::BGPanelScale);
    t.field("BGPanel", &PlayerCustomization::BGPanel);
    t.field("CameraSpeed", &PlayerCustomization::CameraSpeed);
    t.field("DefaultCameraPosition", &PlayerCustomization::DefaultCameraPosition);
    t.field("player", &PlayerCustomization::player);
    t.field("playerSelectionPanel", &PlayerCustomization::playerSelectionPanel);
    t.field("customizationPanel", &PlayerCustomization::customizationPanel);
    t.field("clothPanel", &PlayerCustomization::clothPanel);
    t.field("hairPanel", &PlayerCustomization::hairPanel);
    t.field("eyePanel", &PlayerCustomization::eyePanel);
    t.field("backBtn", &PlayerCustomization::backBtn);
    t.field("buyBtn", &PlayerCustomization::buyBtn);
    t.field("finishBtn", &PlayerCustomization::finishBtn);
    t.field("characterLooks", &PlayerCustomization::characterLooks);
    t.field("openPanel", &PlayerCustomization::openPanel);
    t.field("clothNo", &PlayerCustomization::clothNo);
    t.field("hairNo", &PlayerCustomization::hairNo);
    t.field("eyeNo", &PlayerCustomization::eyeNo);
    t.op("OpenClothPanel", &PlayerCustomization::OpenClothPanel);
    t.op("OpenHairPanel", &PlayerCustomization::OpenHairPanel);
    t.op("OpenEyePanel", &PlayerCustomization::OpenEyePanel);
    t.op("OpenCustomizationPanel", &PlayerCustomization::OpenCustomizationPanel);
    t.op("FinishBtn", &PlayerCustomization::FinishBtn);
    t.op("ClothChangeTemp", &PlayerCustomization::ClothChangeTemp);
    t.op("HairChangeTemp", &PlayerCustomization::HairChangeTemp);
    t.op("EyeChangeTemp", &PlayerCustomization::EyeChangeTemp);
    t.op("ClothChange", &PlayerCustomization::ClothChange);
    t.op("HairChange", &PlayerCustomization::HairChange);
    t.op("EyeChange", &PlayerCustomization::EyeChange);
    t.op("Buy", &PlayerCustomization::Buy);
    t.op("SetDefaultCameraPosition", &PlayerCustomization::SetDefaultCameraPosition);
}

// The catalogue: as many items per category as the save file keeps, a texture for each priced
// item, no negative price, and every starting item and item button within the catalogue.
void PlayerCustomization::checkContent(ContentCheck& check) {
    struct Category {
        const char* price;
        const char* texture;
        const char* current;
        const char* preview;
        const char* apply;
    };
    static const Category kCategories[] = {
        {"clothPrice", "clothTextue", "currentCloth", "ClothChangeTemp", "ClothChange"},
        {"hairPrice", "hairTextue", "currentHair", "HairChangeTemp", "HairChange"},
        {"eyePrice", "eyeTextue", "currentEye", "EyeChangeTemp", "EyeChange"},
    };
    const auto stores = check.componentsOfType("SelectionStoreHandler");
    for (const FoundComponent& pc : check.componentsOfType("PlayerCustomization")) {
        // A look per character of the store, each filling the slots the previews change.
        if (const std::size_t looks = pc.count("characterLooks"); looks > 0) {
            for (const FoundComponent& store : stores)
                if (store.count("objectSelected") != looks)
                    check.problem(pc, "PlayerCustomization.characterLooks",
                                  "has " + std::to_string(looks) + " looks for " +
                                      std::to_string(store.count("objectSelected")) + " characters (" +
                                      ContentCheck::where(store, "SelectionStoreHandler", "objectSelected") + ")");
            constexpr auto kSlots =
                static_cast<std::size_t>(*std::max_element(std::begin(kPreviewSlot), std::end(kPreviewSlot)) + 1);
            const json& list = pc.field("characterLooks");
            for (std::size_t i = 0; i < looks; ++i) {
                const json& look = list[i];
                const std::string field = "PlayerCustomization.characterLooks[" + std::to_string(i) + "]";
                if (!look.is_object() || !look.contains("mesh") || !look["mesh"].is_string())
                    check.problem(pc, field + ".mesh", "names no mesh");
                const std::size_t materials =
                    look.is_object() && look.contains("materials") && look["materials"].is_array() ? look["materials"].size() : 0;
                if (materials < kSlots)
                    check.problem(pc, field + ".materials",
                                  "has " + std::to_string(materials) + " materials; dress-up changes slots up to " +
                                      std::to_string(kSlots - 1));
            }
        }
        const json& data = pc.field("playerdata");
        auto size = [&](const char* name) -> std::size_t {
            return data.is_object() && data.contains(name) && data[name].is_array() ? data[name].size() : 0;
        };
        const std::string at = "PlayerCustomization.playerdata.";
        if (size("playerMaterial") < 3)
            check.problem(pc, at + "playerMaterial",
                          "has " + std::to_string(size("playerMaterial")) + " materials; cloth, hair and eye need 3");
        std::vector<const json*> calls;
        for (const auto& [path, o] : pc.scene->byPath)
            if (o->contains("components")) eventCalls((*o)["components"], calls);
        for (const Category& c : kCategories) {
            if (data.is_object() && data.contains(c.price) && data[c.price].is_array())
                for (std::size_t i = 0; i < data[c.price].size(); ++i)
                    if (const json& price = data[c.price][i]; price.is_number() && price.get<double>() < 0)
                        check.problem(pc, at + c.price + "[" + std::to_string(i) + "]",
                                      "an item's price is " + price.dump() + "; it must not be negative");
            const std::size_t prices = size(c.price), textures = size(c.texture);
            if (prices < SaveData::kItemSlots)
                check.problem(pc, at + c.price,
                              "has " + std::to_string(prices) + " prices; the save file keeps " +
                                  std::to_string(SaveData::kItemSlots));
            if (textures != prices)
                check.problem(pc, at + c.texture,
                              "has " + std::to_string(textures) + " textures for " + std::to_string(prices) +
                                  " priced items (" + c.price + ")");
            const std::size_t items = std::min(prices, textures);
            const json& current = data.is_object() && data.contains(c.current) ? data[c.current] : json();
            if (!current.is_number_integer() || current.get<int>() < kNothingChosen || current.get<std::size_t>() > items)
                check.problem(pc, at + c.current,
                              "names no item (items are numbered 1 to " + std::to_string(items) +
                                  "; 0 keeps the character's own look)");
            for (const json* call : calls) {
                std::string op = call->value("operation", "");
                if (call->value("component", "") != "PlayerCustomization" || (op != c.preview && op != c.apply)) continue;
                const json& arg = call->contains("arg") ? (*call)["arg"] : json();
                if (!arg.is_number_integer() || arg.get<int>() < 1 || arg.get<std::size_t>() > items)
                    check.problem(pc.scene->file, pc.scene->resolve((*call)["target"]), std::string("PlayerCustomization.") + op,
                                  "a call passes " + arg.dump() + ", which names no item (1 to " + std::to_string(items) + ")");
            }
        }
    }
}

}  // namespace bg
