#include "progress/ProgressTypes.h"

#include "core/content/Reflect.h"
#include "progress/GameData.h"
#include "progress/PlayerData.h"
#include "progress/PlayerSettings.h"
#include "progress/SaveData.h"
#include "progress/StoreScriptHandler.h"

namespace bg {

void PlayerData::describe(RecordBuilder<PlayerData>& r) {
    r.field("clothPrice", &PlayerData::clothPrice);
    r.field("hairPrice", &PlayerData::hairPrice);
    r.field("eyePrice", &PlayerData::eyePrice);
    r.field("playerMaterial", &PlayerData::playerMaterial);
    r.field("clothTextue", &PlayerData::clothTextue);
    r.field("hairTextue", &PlayerData::hairTextue);
    r.field("eyeTextue", &PlayerData::eyeTextue);
    r.field("currentCloth", &PlayerData::currentCloth);
    r.field("currentEye", &PlayerData::currentEye);
    r.field("currentHair", &PlayerData::currentHair);
}

static_assert(IsRecord<PlayerData>::value, "PlayerData is read from scene files as a record");

namespace {
// Keeps the player's settings (text size, volumes) in step with the store.
constexpr MakeSystem kProgressSystems[] = {settings::follow};
}  // namespace

RunModule progressModule() {
    return {"progress", registerProgressTypes, [](Run& run) {
                // The cached progress is read again from whichever store is installed next.
                run.atEnd([save = SaveData::Instance] {
                    GameData::forgetCache();
                    SaveData::Instance = save ? save : std::make_shared<SaveData>();
                });
                GameData::forgetCache();
                SaveData::Instance = std::make_shared<SaveData>();
                settings::applyStored();
            },
            StoreScriptHandler::checkContent, kProgressSystems};
}

void registerProgressTypes() { registerType<StoreScriptHandler>("StoreScriptHandler"); }

}  // namespace bg
