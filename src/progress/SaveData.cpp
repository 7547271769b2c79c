#include "progress/SaveData.h"

#include <algorithm>

#include "core/base/Log.h"

namespace bg {
namespace {

SharedInts zeros(std::size_t count) { return std::make_shared<std::vector<int>>(count, 0); }

bool sameInts(const SharedInts& a, const SharedInts& b) {
    static const std::vector<int> kEmpty;
    return (a ? *a : kEmpty) == (b ? *b : kEmpty);
}

void replaceIfGiven(SharedInts& member, SharedInts given) {
    if (given) member = std::move(given);
}

}  // namespace

std::shared_ptr<SaveData> SaveData::Instance = std::make_shared<SaveData>();

SaveData::SaveData()
    : Cloth(zeros(kItemSlots)),
      Hair(zeros(kItemSlots)),
      Eye(zeros(kItemSlots)),
      TyrePrice(zeros(kTyreSlots)),
      BodyPrice(zeros(kItemSlots)),
      SideWheelPrice(zeros(kItemSlots)) {}

SaveData::SaveData(SharedInts cloth, SharedInts hair, SharedInts eye, int currentCloth, int currentHair,
                   int currentEye, SharedInts tyrePrice, SharedInts bodyPrice, SharedInts sideWheelPrice,
                   int currentCarBody, int currentCarSideWheel, int currentCarTyre)
    : SaveData() {
    replaceIfGiven(Cloth, std::move(cloth));
    replaceIfGiven(Hair, std::move(hair));
    replaceIfGiven(Eye, std::move(eye));
    CurrentCloth = currentCloth;
    CurrentHair = currentHair;
    CurrentEye = currentEye;
    replaceIfGiven(TyrePrice, std::move(tyrePrice));
    replaceIfGiven(BodyPrice, std::move(bodyPrice));
    replaceIfGiven(SideWheelPrice, std::move(sideWheelPrice));
    CurrentCarBody = currentCarBody;
    CurrentCarSideWheel = currentCarSideWheel;
    CurrentCarTyre = currentCarTyre;
}

bool operator==(const SaveData& a, const SaveData& b) {
    return sameInts(a.Cloth, b.Cloth) && sameInts(a.Hair, b.Hair) && sameInts(a.Eye, b.Eye) &&
           a.CurrentCloth == b.CurrentCloth && a.CurrentHair == b.CurrentHair && a.CurrentEye == b.CurrentEye &&
           sameInts(a.TyrePrice, b.TyrePrice) && sameInts(a.BodyPrice, b.BodyPrice) &&
           sameInts(a.SideWheelPrice, b.SideWheelPrice) && a.CurrentCarBody == b.CurrentCarBody &&
           a.CurrentCarSideWheel == b.CurrentCarSideWheel && a.CurrentCarTyre == b.CurrentCarTyre &&
           a.hashOfSaveData == b.hashOfSaveData;
}

bool seedFromPlayerData(SaveData& record, const PlayerData& catalogue) {
    struct Category {
        SharedInts& prices;
        const std::vector<int>& catalogue;
        const char* name;
    };
    Category categories[] = {{record.Cloth, catalogue.clothPrice, "clothPrice"},
                             {record.Hair, catalogue.hairPrice, "hairPrice"},
                             {record.Eye, catalogue.eyePrice, "eyePrice"}};
    // Check every list first so a bad catalogue leaves the record as it was.
    for (const Category& c : categories) {
        const std::size_t needed = c.prices ? c.prices->size() : 0;
        if (c.catalogue.size() < needed) {
            Log::error("PlayerData." + std::string(c.name) + " has " + std::to_string(c.catalogue.size()) +
                       " prices but the save record needs " + std::to_string(needed) +
                       "; the save record was not seeded");
            return false;
        }
    }
    for (const Category& c : categories) {
        if (c.prices) std::copy_n(c.catalogue.begin(), c.prices->size(), c.prices->begin());
    }
    record.CurrentCloth = catalogue.currentCloth;
    record.CurrentHair = catalogue.currentHair;
    record.CurrentEye = catalogue.currentEye;
    return true;
}

}  // namespace bg
