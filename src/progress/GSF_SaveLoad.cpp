#include "progress/GSF_SaveLoad.h"

#include <climits>
#include <optional>

#include "core/base/DataFolder.h"
#include "core/base/Files.h"
#include "core/base/Json.h"
#include "core/Run.h"
#include "core/base/Log.h"
#include "core/base/Sha256.h"
#include "progress/ProgressReset.h"

namespace bg {
namespace {

// An object whose members are at most arrays of numbers: two levels.
constexpr int kMaxDepth = 2;

SaveData& live() {
    if (!SaveData::Instance) {
        Log::error("SaveData::Instance was empty; a new default record takes its place");
        SaveData::Instance = std::make_shared<SaveData>();
    }
    return *SaveData::Instance;
}

ordered_json intsJson(const SharedInts& values) {
    ordered_json array = ordered_json::array();
    if (values) {
        array.get_ref<ordered_json::array_t&>().reserve(values->size());
        for (int v : *values) array.push_back(v);
    }
    return array;
}

// The record's JSON text; `hash` stands in for hashOfSaveData (empty for the hash input).
std::string render(const SaveData& r, std::string_view hash) {
    ordered_json j = ordered_json::object();
    j.get_ref<ordered_json::object_t&>().reserve(13);  // one allocation instead of a growing vector
    j["Cloth"] = intsJson(r.Cloth);
    j["Hair"] = intsJson(r.Hair);
    j["Eye"] = intsJson(r.Eye);
    j["CurrentCloth"] = r.CurrentCloth;
    j["CurrentHair"] = r.CurrentHair;
    j["CurrentEye"] = r.CurrentEye;
    j["TyrePrice"] = intsJson(r.TyrePrice);
    j["BodyPrice"] = intsJson(r.BodyPrice);
    j["SideWheelPrice"] = intsJson(r.SideWheelPrice);
    j["CurrentCarBody"] = r.CurrentCarBody;
    j["CurrentCarSideWheel"] = r.CurrentCarSideWheel;
    j["CurrentCarTyre"] = r.CurrentCarTyre;
    j["hashOfSaveData"] = hash;
    return j.dump(GSF_SaveLoad::kIndent, ' ', /*ensure_ascii=*/false);
}

std::optional<int> intOf(const ordered_json& value) {
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        auto v = value.get<std::int64_t>();
        if (v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
    } else if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(INT_MAX)) return static_cast<int>(v);
    }
    return std::nullopt;
}

bool readInts(const ordered_json& root, const char* name, SharedInts& member) {
    auto it = root.find(name);
    if (it == root.end()) return true;
    if (!it->is_array()) return false;
    auto values = std::make_shared<std::vector<int>>();
    values->reserve(it->size());
    for (const ordered_json& element : *it) {
        std::optional<int> v = intOf(element);
        if (!v) return false;
        values->push_back(*v);
    }
    member = std::move(values);
    return true;
}

bool readInt(const ordered_json& root, const char* name, int& member) {
    auto it = root.find(name);
    if (it == root.end()) return true;
    std::optional<int> v = intOf(*it);
    if (!v) return false;
    member = *v;
    return true;
}

// Overwrites the members present in `root`; false if any member has the wrong type (then
// `record` may be partly overwritten and must be discarded).
bool readMembers(const ordered_json& root, SaveData& record) {
    if (!root.is_object()) return false;
    bool ok = readInts(root, "Cloth", record.Cloth) && readInts(root, "Hair", record.Hair) &&
              readInts(root, "Eye", record.Eye) && readInt(root, "CurrentCloth", record.CurrentCloth) &&
              readInt(root, "CurrentHair", record.CurrentHair) && readInt(root, "CurrentEye", record.CurrentEye) &&
              readInts(root, "TyrePrice", record.TyrePrice) && readInts(root, "BodyPrice", record.BodyPrice) &&
              readInts(root, "SideWheelPrice", record.SideWheelPrice) &&
              readInt(root, "CurrentCarBody", record.CurrentCarBody) &&
              readInt(root, "CurrentCarSideWheel", record.CurrentCarSideWheel) &&
              readInt(root, "CurrentCarTyre", record.CurrentCarTyre);
    if (!ok) return false;
    // Unlike the other members, a hash the file lacks is not kept from memory: a missing hash
    // counts as different, whatever the record held before.
    auto hash = root.find("hashOfSaveData");
    if (hash == root.end()) {
        record.hashOfSaveData.reset();
    } else {
        if (!hash->is_string()) return false;
        record.hashOfSaveData = hash->get<std::string>();
    }
    return true;
}

// Set while the save file that is there could not be read: the session runs on a record in memory
// and saves are skipped, so the player's real progress is never written over by a default record.
struct ReadBlock {
    bool active = false;
    bool skipLogged = false;
};

ReadBlock& readBlock() {
    static ReadBlock block;
    return block;
}

// The record the file holds, members it lacks kept from `base`; nullopt if the file cannot be
// trusted (too large, not JSON, too deep, wrong member types, a hash that differs or is missing).
std::optional<SaveData> trustedRecord(const FileRead& read, SaveData base) {
    if (!read.ok()) return std::nullopt;
    JsonError error;
    std::optional<ordered_json> root =
        parseOrderedJson(read.content, JsonLimits{GSF_SaveLoad::kMaxFileBytes, kMaxDepth}, error);
    if (!root || !readMembers(*root, base)) return std::nullopt;
    // The hashed text is the record's own with an empty hash (SaveObjectJSON's).
    if (GSF_SaveLoad::HashGenerator(render(base, "")) != base.hashOfSaveData) return std::nullopt;
    return base;
}

}  // namespace

SaveData GSF_SaveLoad::SaveObjectCreator() {
    const SaveData& r = live();
    return SaveData(r.Cloth, r.Hair, r.Eye, r.CurrentCloth, r.CurrentHair, r.CurrentEye, r.TyrePrice, r.BodyPrice,
                    r.SideWheelPrice, r.CurrentCarBody, r.CurrentCarSideWheel, r.CurrentCarTyre);
}

std::string GSF_SaveLoad::SaveObjectJSON() {
    SaveData copy = SaveObjectCreator();
    return render(copy, copy.hashOfSaveData.value_or(""));
}

std::string GSF_SaveLoad::HashGenerator(std::string_view saveContent) { return sha256Hex(saveContent); }

bool GSF_SaveLoad::SaveProgress() {
    ReadBlock& block = readBlock();
    if (block.active) {
        if (!block.skipLogged)
            Log::warning("Game Save Skipped --> " + GetSavePath() +
                         ": the file there could not be read, so it is not written over");
        block.skipLogged = true;
        return false;
    }
    SaveData& record = live();
    std::string text = SaveObjectJSON();
    record.hashOfSaveData = HashGenerator(text);
    // The hash is the last member and hex digits need no escaping, so the record's JSON with its
    // hash is the hashed text with the hash written into that member's empty value; this saves
    // building and printing the record a second time.
    text.insert(text.rfind("\"\"") + 1, *record.hashOfSaveData);
    const std::string path = GetSavePath();
    FileResult written = replaceFile(path, text);
    if (!written) {
        Log::error("Game Save Failed --> " + path + ": " + written.error);
        Run::reportFailedWrite("the save file " + path, written.error);
        return false;
    }
    return true;
}

SaveData GSF_SaveLoad::StartingRecord(const PlayerData* catalogue) {
    SaveData record;
    if (catalogue && !seedFromPlayerData(record, *catalogue)) record = SaveData();
    return record;
}

GSF_SaveLoad::Loaded GSF_SaveLoad::LoadProgress(const PlayerData* catalogue) {
    progress::finishInterruptedReset();
    const std::string path = GetSavePath();
    readBlock() = ReadBlock{};
    FileRead read = readWholeFile(path, kMaxFileBytes);
    if (read.status == FileRead::Status::Missing) {
        Log::info("New Game Creation Successful --> " + path);
        if (catalogue) SaveData::Instance = std::make_shared<SaveData>(StartingRecord(catalogue));
        SaveProgress();
        return Loaded::NewGame;
    }
    if (read.status == FileRead::Status::Failed) {
        // Not a verdict on the file: it is kept as it is for a later run that can read it.
        SaveData::Instance = std::make_shared<SaveData>();
        readBlock().active = true;
        Log::error("Game Load Failed --> " + path + ": " + read.error +
                   "; the file is kept and this session's progress is not saved over it");
        return Loaded::Unreadable;
    }
    std::optional<SaveData> record = trustedRecord(read, live());
    const bool intact = record.has_value();
    if (intact) {
        live() = std::move(*record);
    } else {
        SaveData::Instance = std::make_shared<SaveData>(StartingRecord(catalogue));
        DeleteProgress();
        SaveProgress();
        Log::warning("Save file modification detected, Resetting your progress !");
    }
    Log::info("Game Load Successful --> " + path);
    return intact ? Loaded::Intact : Loaded::Reset;
}

std::optional<SaveData> GSF_SaveLoad::ReadIntact() {
    return trustedRecord(readWholeFile(GetSavePath(), kMaxFileBytes), SaveData());
}

void GSF_SaveLoad::DeleteProgress() {
    const std::string path = GetSavePath();
    if (fileExists(path) && !removeFile(path)) Log::error("Cannot delete the save file --> " + path);
}

bool GSF_SaveLoad::DeleteProgressDurably() {
    const std::string path = GetSavePath();
    FileResult removed = removeFileDurably(path);
    if (!removed) Log::error("Cannot delete the save file --> " + removed.error);
    return removed.ok;
}

std::string GSF_SaveLoad::GetSavePath() { return joinPath(DataFolder::path(), kFileName); }

}  // namespace bg
