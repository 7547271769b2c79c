#pragma once
// The game's preference store: the PreferenceStore contract kept in one SQLite database file.
//
// File format: one STRICT, WITHOUT ROWID table `preferences (key, type, value)` in WAL mode, marked
// with our application id and schema version 1. Ints are stored as integers, strings as text (every
// byte kept, embedded NULs included), floats as their 32-bit pattern in an integer, so NaN payloads,
// -0 and infinities come back bit for bit (a REAL column would turn NaN into NULL).
//
// Opening (`open`):
//  - Creates the file if it is absent, then reads every row into memory; reads never touch the disk.
//  - A file that SQLite has read and reports malformed or not a database, that fails
//    `PRAGMA quick_check`, or that holds anything but our table (a foreign or older schema) is moved
//    aside, with its -wal and -shm files, to "<path>.corrupt-<n>" (the first unused n, so earlier
//    evidence is never overwritten) and an error naming both paths is logged; the store then starts
//    empty in a new file at `path`.
//  - A file that could not be read at all (permission denied, disk full, an I/O error, no free
//    descriptors) is no verdict on its content: it is kept untouched, an error says why, and the
//    store runs on memory only for the session, so a later run finds the player's progress again.
//  - A row that does not decode (unknown type, value out of range) is skipped with one error; the
//    other rows load. An integrity check that fails only on the type column's CHECK (such a row) is
//    not corruption.
//  - If no database can be used at all (the folder is missing or unwritable, the file is locked by
//    another process, or it could not be read), an error is logged and the store keeps values in
//    memory only: `isPersistent()` is false and every write returns false with a warning that it is
//    not saved. Open never throws and never returns null.
//
// All file access goes through the game's file layer (FileLayerVfs.h).
//
// Writing (setInt/setFloat/setString/deleteKey/deleteAll, from PreferenceStore):
//  - Each call runs one prepared statement (prepared once at open) as its own committed transaction
//    before it returns. With WAL and synchronous=FULL a commit is flushed to disk when the call
//    returns, so neither a killed process nor a power cut loses it. See the .cpp for the cost.
//  - A group of writes (PrefsWriteGroup) runs the same statements inside one BEGIN IMMEDIATE ...
//    COMMIT, so a crash at any point keeps all of the group or none of it; a statement that fails
//    rolls the whole group back.
//  - A commit SQLite refuses (disk full, I/O error, file damaged while open) returns false and logs
//    the reason; the value stays in memory.
//
// Not thread-safe: use one store from one thread (the main thread), like the rest of Prefs.
#include <memory>
#include <string>

#include "core/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bg {

class SqlitePreferenceStore final : public PreferenceStore {
public:
    static std::unique_ptr<SqlitePreferenceStore> open(const std::string& path);
    ~SqlitePreferenceStore() override;

    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    const std::string& path() const { return path_; }
    // False when no database could be opened and values live in memory only.
    bool isPersistent() const { return db_ != nullptr; }

protected:
    bool commitSet(const std::string& key, const PrefValue& value) override;
    bool commitDelete(const std::string& key) override;
    bool commitDeleteAll() override;
    bool commitGroup(bool clearFirst, const std::vector<Change>& changes) override;

private:
    explicit SqlitePreferenceStore(std::string path);

    // Why an open failed, which decides whether the file may be moved aside.
    enum class OpenFailure { Damaged, Unreadable, Locked };
    // Opens, checks, prepares and loads; on failure closes everything and says why.
    bool openDatabase(std::string& reason, OpenFailure& failure);
    // `keepFilesAsFound`: skip the closing checkpoint, which would rewrite the files.
    void closeDatabase(bool keepFilesAsFound);
    // `foreign`: the schema was read and is not ours (rather than the query failing).
    bool checkSchema(bool& empty, bool& foreign, std::string& reason);
    void logNotSaved(const std::string* key);
    bool createSchema(std::string& reason);
    bool prepareStatements(std::string& reason);
    bool loadRows(std::string& reason);
    // Runs a bound write statement once and resets it; logs and returns false on failure.
    // `key` names the change in the log (nullptr: every key).
    bool runWrite(sqlite3_stmt* statement, const std::string* key);
    // Binds one change to the upsert or delete statement; false (logged) if SQLite refused.
    bool bindSet(const std::string& key, const PrefValue& value);
    bool bindDelete(const std::string& key);

    std::string path_;
    std::string unavailable_;  // why no database is in use, when none is
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace bg
