#pragma once
// The customization record kept in "SavedGame.json": the price still owed for each cloth, hair and
// eye item (0 = owned) and the item worn in each category, plus reserved vehicle-part values that
// are only carried through save and load.
//
// Members are declared in their JSON order; GSF_SaveLoad writes and hashes them in this order.
// Arrays are shared, not copied, between records made from one another (GSF_SaveLoad's
// SaveObjectCreator hands out a record whose arrays are Instance's own), so each array is held by
// a shared pointer. Code that changes an entry changes it for every record sharing that array.
// The arrays are never null in records made by the constructors; the writer treats a null array
// set by hand as empty.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "progress/PlayerData.h"

namespace bg {

using SharedInts = std::shared_ptr<std::vector<int>>;

struct SaveData {
    static constexpr std::size_t kItemSlots = 5;  // Cloth, Hair, Eye, BodyPrice, SideWheelPrice
    static constexpr std::size_t kTyreSlots = 2;

    SharedInts Cloth;
    SharedInts Hair;
    SharedInts Eye;
    int CurrentCloth = 0;
    int CurrentHair = 0;
    int CurrentEye = 0;
    SharedInts TyrePrice;
    SharedInts BodyPrice;
    SharedInts SideWheelPrice;
    int CurrentCarBody = 0;
    int CurrentCarSideWheel = 0;
    int CurrentCarTyre = 0;
    // Lower-case hex SHA-256 of the record's JSON text with this member empty; no value until the
    // record is first saved.
    std::optional<std::string> hashOfSaveData;

    // Default arrays (five zeros, two for TyrePrice), every int 0, no hash.
    SaveData();
    // Takes the given arrays by reference (shared, not copied); a null array keeps its fresh
    // default. The hash stays empty.
    SaveData(SharedInts cloth, SharedInts hair, SharedInts eye, int currentCloth, int currentHair, int currentEye,
             SharedInts tyrePrice, SharedInts bodyPrice, SharedInts sideWheelPrice, int currentCarBody,
             int currentCarSideWheel, int currentCarTyre);

    // Value equality: array contents (null equals empty), ints and hash.
    friend bool operator==(const SaveData& a, const SaveData& b);

    // The live record every screen reads and changes. The customization screen replaces it with a
    // new default record and loads the file into it each time it is created.
    static std::shared_ptr<SaveData> Instance;
};

// First-run seeding from the authored catalogue: entry i of Cloth, Hair and Eye becomes entry i of
// clothPrice, hairPrice and eyePrice for every i below the record's array length, and the current
// items become the catalogue's starting items. Touches neither the file nor the preference store:
// the caller saves and then marks seeding done. If a price list is shorter than its record array
// (authoring error) nothing is changed, an error naming the list is logged and false is returned,
// so the caller can leave seeding undone.
[[nodiscard]] bool seedFromPlayerData(SaveData& record, const PlayerData& catalogue);

}  // namespace bg
