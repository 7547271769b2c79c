#pragma once
// Saving, loading and verifying the customization record (SaveData::Instance) in "SavedGame.json"
// in the data folder.
//
// The file is the pretty-printed JSON of the record, members in declaration order, with
// `hashOfSaveData` holding the SHA-256 of the same text written with an empty hash. One layout
// (nlohmann's dump with 4-space indent) serves for both the file and the hash input, so a file
// from any other writer fails verification.
//
// Loading treats every file it cannot trust alike: a hash that differs (case-sensitive) or is
// missing, text that is not JSON, larger than 1 MiB or nested deeper than an object of arrays, or
// a member of the wrong JSON type. Each resets Instance to the starting record, replaces the file
// with it and logs "Save file modification detected, Resetting your progress !". Members that the
// record does not have are ignored (they are not covered by the hash and vanish at the next save).
//
// The starting record is what a fresh install holds: a default record seeded from the catalogue
// (its starting items owned and worn, every other item at its price). A reset, or a new game after
// the file was lost, writes that record, never one whose prices are all 0, since 0 means owned and
// such a record would give every item away. Without a catalogue (tests, tools) it is the default
// record.
//
// A file that is there but cannot be read (permission denied, no free descriptors, an I/O error) is
// not judged at all: it is left untouched, an error names it and the reason, and the session runs
// on a default record in memory whose saves are skipped until a later LoadProgress reads the file.
//
// Saves replace the file crash-safely: a crash leaves the old or the new file, never a torn one.
// A save that cannot be written is logged as an error and leaves Instance as it is in memory.
// Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "progress/SaveData.h"

namespace bg {

class GSF_SaveLoad {
public:
    static constexpr std::string_view kFileName = "SavedGame.json";
    static constexpr int kIndent = 4;
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    // A record made with the full constructor from Instance's twelve non-hash members: its arrays
    // are Instance's own, its hash empty.
    static SaveData SaveObjectCreator();
    // The text that is hashed: the pretty-printed JSON of SaveObjectCreator().
    static std::string SaveObjectJSON();
    // SHA-256 of the UTF-8 bytes of saveContent as 64 lower-case hex digits.
    static std::string HashGenerator(std::string_view saveContent);

    // Sets Instance's hash from SaveObjectJSON() and writes Instance to the save file. Returns
    // false (and logs an error) if the file could not be written, or false without writing while
    // the last load could not read the file.
    static bool SaveProgress();
    // Loads the save file into Instance: a missing file starts a new game (writes the starting
    // record); a file that fails verification resets Instance and the file (see above).
    enum class Loaded { Intact, NewGame, Reset, Unreadable };
    static Loaded LoadProgress(const PlayerData* catalogue = nullptr);
    // The record in the save file if the file is there and can be trusted, else nullopt; changes
    // nothing, neither Instance nor the file, and logs nothing (for readers outside the
    // customization screen, which alone resets a file it cannot trust).
    static std::optional<SaveData> ReadIntact();
    // A default record seeded from `catalogue` (the default record alone if it is null or cannot
    // seed it).
    static SaveData StartingRecord(const PlayerData* catalogue);
    // Removes the save file if there is one.
    static void DeleteProgress();
    // The same, and the removal reaches the disk before it returns (a progress reset); false,
    // logged, if the file could not be removed or its folder flushed.
    static bool DeleteProgressDurably();

private:
    static std::string GetSavePath();
};

}  // namespace bg
