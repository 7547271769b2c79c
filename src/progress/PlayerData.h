#pragma once
// The customization catalogue authored in the scene: prices, textures and starting items.
//
// Item numbers are 1-based; item n's price and texture are at entry n - 1. Each price list needs
// at least as many entries as the save record's arrays (five), since the first run copies the first
// five prices of each category into the save record (see seedFromPlayerData in SaveData.h).
#include <memory>
#include <vector>

#include "core/content/Assets.h"

namespace bg {

template <class R>
class RecordBuilder;

struct PlayerData {
    std::vector<int> clothPrice;
    std::vector<int> hairPrice;
    std::vector<int> eyePrice;
    // The baby's materials: entry 0 cloth, 1 hair, 2 eye.
    std::vector<std::shared_ptr<Material>> playerMaterial;
    std::vector<std::shared_ptr<Texture>> clothTextue;
    std::vector<std::shared_ptr<Texture>> hairTextue;
    std::vector<std::shared_ptr<Texture>> eyeTextue;
    int currentCloth = 0;
    int currentEye = 0;
    int currentHair = 0;

    // Scene-file fields, under the member names (defined with the progress registrations).
    static void describe(RecordBuilder<PlayerData>& r);
};

}  // namespace bg
