#include "gameplay/LevelManager.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "audio/GamePlaySoundManager.h"
#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/SingleInstance.h"
#include "core/World.h"
#include "core/base/Fault.h"
#include "core/content/ContentCheck.h"
#include "gameplay/GameplayScript_Handler.h"
#include "gameplay/GameplaySupport.h"
#include "gameplay/TaskHandeler.h"
#include "progress/GSF_SaveLoad.h"
#include "progress/PrefKeys.h"

namespace bg {
namespace {

struct Look {
    int face, hairMesh, hairTexture;
    Color hairColour;
    int dress, eyes;
};

constexpr Color kYellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Character 4 takes hair texture 1, not 4.
constexpr std::array<Look, 5> kLooks{{
    {0, 2, 0, kYellow, 0, 0},
    {1, 3, 1, kYellow, 1, 1},
    {2, 0, 2, kWhite, 2, 2},
    {3, 1, 3, kWhite, 3, 3},
    {4, 2, 1, kYellow, 4, 4},
}};

}  // namespace

void LevelManager::onCreate() {
    fadeScreen->stop();
    fadeScreenTrigger->stop();
    claimSingleInstance(instance, *this, {InstanceRule::LastWins, false});
    environemnt->setActive(true);
}

void LevelManager::beforeFirstFrame() { SelectedCharacter(); }

void LevelManager::SelectedCharacter() {
    const int c = Prefs::getInt(keys::currentSelectedPlayer, 0);
    if (c < 0 || c >= static_cast<int>(kLooks.size()))
        raiseFault("currentSelectedPlayer " + std::to_string(c) + " names no character (0 to 4); the look is unchanged");
    const Look& look = kLooks[static_cast<std::size_t>(c)];
    // Everything is looked up before anything changes, so a short array leaves the look whole.
    Material& faceMaterial = gameplay::required(face, "LevelManager.face");
    Material& hairMaterial = gameplay::required(Hair, "LevelManager.Hair");
    Material& dressMaterial = gameplay::required(Dress, "LevelManager.Dress");
    Material& eyeMaterial = gameplay::required(Eye, "LevelManager.Eye");
    MeshSlot& hairSlot = *Baby;
    const auto& faceTexture = at(face_Textures, look.face, "LevelManager.face_Textures");
    const auto& hairMesh = at(hair, look.hairMesh, "LevelManager.hair");
    const auto& hairTexture = at(hair_textures, look.hairTexture, "LevelManager.hair_textures");
    const auto& dressTexture = at(Dress_Texture, look.dress, "LevelManager.Dress_Texture");
    const auto& eyeTexture = at(eye_texture, look.eyes, "LevelManager.eye_texture");

    faceMaterial.mainTexture = faceTexture;
    hairSlot.mesh = hairMesh;
    hairMaterial.mainTexture = hairTexture;
    hairMaterial.color = look.hairColour;
    dressMaterial.mainTexture = dressTexture;
    eyeMaterial.mainTexture = eyeTexture;
    wearChosenItems(dressMaterial, hairMaterial, eyeMaterial);
}

void LevelManager::wearChosenItems(Material& dress, Material& hair, Material& eye) const {
    if (clothItems.empty() && hairItems.empty() && eyeItems.empty()) return;
    const std::optional<SaveData> worn = GSF_SaveLoad::ReadIntact();
    if (!worn) return;
    const auto wear = [](Material& material, const std::vector<std::shared_ptr<Texture>>& items, int number) {
        if (number >= 1 && number <= static_cast<int>(items.size()) && items[std::size_t(number - 1)])
            material.mainTexture = items[std::size_t(number - 1)];
    };
    wear(dress, clothItems, worn->CurrentCloth);
    wear(hair, hairItems, worn->CurrentHair);
    wear(eye, eyeItems, worn->CurrentEye);
}

void LevelManager::PlayerDisable(float delay) { startRoutine(PlayerDisableDelay(delay), "PlayerDisableDelay"); }

void LevelManager::PlayerEnable(float delay) { startRoutine(PlayerEnableDelay(delay), "PlayerEnableDelay"); }

Routine LevelManager::PlayerDisableDelay(float delay) {
    co_await wait::seconds(delay);
    player->setActive(false);
    gameplay::setUniformScale(playerUi, 0.0f);
    playerCam->setActive(false);
    GamePlaySoundManager::GSM->BackGroundMusicStop();
}

Routine LevelManager::PlayerEnableDelay(float delay) {
    co_await wait::seconds(delay);
    player->setActive(true);
    gameplay::setUniformScale(playerUi, 1.0f);
    playerCam->setActive(true);
    GamePlaySoundManager::GSM->BackGroundMusic();
    if (HudNavigation* hud = hudNavigation.get()) {
        hud->setPlayerCamera(playerCam->getComponent<Camera>());
        hud->setTarget(player.get());
    }
}

void LevelManager::ScreenUIEnable() { screenUi->setActive(true); }
void LevelManager::ScreenUIDisable() { screenUi->setActive(false); }

void LevelManager::UIEnable() {
    gameplay::setUniformScale(playerUi, 1.0f);
    screenUi->setActive(true);
}

void LevelManager::UIDisable() {
    gameplay::setUniformScale(playerUi, 0.0f);
    screenUi->setActive(false);
}

void LevelManager::FadeScreen() { fadeScreen->play(); }
void LevelManager::FadeScreeTrigger() { fadeScreenTrigger->play(); }

void LevelManager::EnableTaskHandelerScript() {
    const int level = Prefs::getInt(keys::SelectedLevel, 0);
    SceneObject& root = *at(GameplayScript_Handler::gsh->Levels, level, "GameplayScript_Handler.Levels");
    TaskHandeler* tasks = root.getComponent<TaskHandeler>();
    if (!tasks) raiseFault("level root " + root.path() + " has no TaskHandeler");
    tasks->setEnabled(true);
}

void LevelManager::describe(TypeBuilder<LevelManager>& t) {
    using M = LevelManager;
    t.field("environemnt", &M::environemnt);
    t.field("fadeScreen", &M::fadeScreen);
    t.field("fadeScreenTrigger", &M::fadeScreenTrigger);
    t.field("screenUi", &M::screenUi);
    t.field("taskDisc", &M::taskDisc);
    t.field("player", &M::player);
    t.field("playerUi", &M::playerUi);
    t.field("playerCam", &M::playerCam);
    t.field("face", &M::face);
    t.field("face_Textures", &M::face_Textures);
    t.field("Baby", &M::Baby);
    t.field("hair", &M::hair);
    t.field("Hair", &M::Hair);
    t.field("hair_textures", &M::hair_textures);
    t.field("Eye", &M::Eye);
    t.field("eye_texture", &M::eye_texture);
    t.field("Dress", &M::Dress);
    t.field("Dress_Texture", &M::Dress_Texture);
    t.field("clothItems", &M::clothItems);
    t.field("hairItems", &M::hairItems);
    t.field("eyeItems", &M::eyeItems);
    t.field("hudNavigation", &M::hudNavigation);
    t.op("SelectedCharacter", &M::SelectedCharacter);
    t.op("PlayerDisable", &M::PlayerDisable);
    t.op("PlayerEnable", &M::PlayerEnable);
    t.op("ScreenUIEnable", &M::ScreenUIEnable);
    t.op("ScreenUIDisable", &M::ScreenUIDisable);
    t.op("UIEnable", &M::UIEnable);
    t.op("UIDisable", &M::UIDisable);
    t.op("FadeScreen", &M::FadeScreen);
    t.op("FadeScreeTrigger", &M::FadeScreeTrigger);
    t.op("EnableTaskHandelerScript", &M::EnableTaskHandelerScript);
}

void LevelManager::checkContent(ContentCheck& check) {
    static const std::pair<const char*, const char*> kLists[] = {
        {"clothItems", "clothTextue"}, {"hairItems", "hairTextue"}, {"eyeItems", "eyeTextue"}};
    const std::vector<FoundComponent> catalogues = check.componentsOfType("PlayerCustomization");
    for (const FoundComponent& manager : check.componentsOfType("LevelManager"))
        for (const auto& [items, textures] : kLists) {
            const json& list = manager.field(items);
            if (!list.is_array() || list.empty()) continue;
            for (const FoundComponent& catalogue : catalogues) {
                const json& data = catalogue.field("playerdata");
                const json& wanted = data.is_object() && data.contains(textures) ? data[textures] : json::array();
                if (list != wanted)
                    check.problem(manager, std::string("LevelManager.") + items,
                                  "is " + list.dump() + " but dress-up's catalogue (" + catalogue.scene->file + ": " +
                                      catalogue.path + ") lists " + wanted.dump());
            }
        }
}

}  // namespace bg
