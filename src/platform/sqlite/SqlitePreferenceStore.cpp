#include "platform/sqlite/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <vector>

#include "core/base/Log.h"
#include "platform/sqlite/FileLayerVfs.h"

namespace bg {

namespace {

namespace fs = std::filesystem;

// "bgPf": tells our file apart from any other SQLite database put at the same path.
constexpr int kApplicationId = 0x62675066;
constexpr int kSchemaVersion = 1;
// SQLite keeps this text verbatim in sqlite_schema; the open check compares it exactly, so any
// change here needs a schema version step and a migration. STRICT keeps every value in the storage
// class it was written with (a plain ANY column would turn the text "12" into the integer 12).
// The type check is spelled with OR: an IN list of three builds a temporary table on every write.
constexpr const char* kCreateTable =
    "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK (type = 'int' OR type = 'float' OR type = 'string'), "
    "value ANY NOT NULL) STRICT, WITHOUT ROWID";

// Another process (a second copy of the game, a tool) holding the file: wait this long, then give up.
constexpr int kBusyTimeoutMs = 2000;

// Durability choice: WAL with synchronous=FULL, so each commit is flushed to disk before the call
// returns and a power cut loses no acknowledged write (the power-cut sweep in
// tests/progress/FileFaultSweepTest.cpp drops everything not flushed and checks this). NORMAL
// leaves the last commits in the page cache: they survive a killed process, not a power cut, and
// that sweep loses them. FULL costs an fsync of the WAL per commit (bench/PrefsBench.cpp,
// BM_PrefsWrite_RawSqlite vs BM_PrefsWrite_RawSqliteFull: about 12 us against 75-85 us on the
// development machine), paid on progress writes, which are a few per level, not per frame.
constexpr const char* kSynchronous = "PRAGMA synchronous = FULL";

// The names in the file's type column: part of the file format, so not tied to toString(PrefType).
const char* typeName(PrefType type) {
    switch (type) {
        case PrefType::Int:
            return "int";
        case PrefType::Float:
            return "float";
        case PrefType::String:
            return "string";
    }
    return "?";
}

std::string inQuotes(const std::string& path) { return "\"" + path + "\""; }

bool entryExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// The files SQLite keeps beside a database. A stale -wal or -journal left next to a new database
// would be replayed into it, so they move with the main file or are removed.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Renames `path` and its companions to "<path>.corrupt-<n>" with the first n that is free for all
// of them. Returns the new main path, or an empty string with `error` set.
std::string moveAside(const std::string& path, std::string& error) {
    std::string target;
    for (int n = 1; n <= 10000 && target.empty(); ++n) {
        std::string candidate = path + ".corrupt-" + std::to_string(n);
        bool free = !entryExists(candidate);
        for (const char* suffix : kCompanionSuffixes) free = free && !entryExists(candidate + suffix);
        if (free) target = candidate;
    }
    if (target.empty()) {
        error = "no free name " + path + ".corrupt-<n>";
        return {};
    }
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        error = "rename to " + inQuotes(target) + " failed: " + ec.message();
        return {};
    }
    for (const char* suffix : kCompanionSuffixes) {
        std::string companion = path + suffix;
        if (!entryExists(companion)) continue;
        fs::rename(companion, target + suffix, ec);
        if (ec) fs::remove(companion, ec);
        if (ec) {
            error = inQuotes(companion) + " could be neither moved nor removed: " + ec.message();
            return {};
        }
    }
    return target;
}

// Runs a statement that returns at most one value worth reading; false with `reason` on error.
bool queryFirst(sqlite3* db, const char* sql, std::string& text, std::string& reason) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        reason = std::string(sql) + ": " + sqlite3_errmsg(db);
        return false;
    }
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const unsigned char* value = sqlite3_column_text(statement, 0);
        text = value ? reinterpret_cast<const char*>(value) : "";
        while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
    }
    if (rc != SQLITE_DONE) reason = std::string(sql) + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE;
}

// Every row of a statement's first column; false with `reason` on error.
bool queryAll(sqlite3* db, const char* sql, std::vector<std::string>& rows, std::string& reason) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        reason = std::string(sql) + ": " + sqlite3_errmsg(db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const unsigned char* value = sqlite3_column_text(statement, 0);
        rows.emplace_back(value ? reinterpret_cast<const char*>(value) : "");
    }
    if (rc != SQLITE_DONE) reason = std::string(sql) + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE;
}

// A row whose type is none of ours breaks only the table's CHECK: the file itself is sound, and
// the loader skips that row.
bool onlyTypeChecksFail(const std::vector<std::string>& problems) {
    for (const std::string& problem : problems)
        if (problem.rfind("CHECK constraint failed in preferences", 0) != 0) return false;
    return true;
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::string path) : path_(std::move(path)) {}

SqlitePreferenceStore::~SqlitePreferenceStore() { closeDatabase(/*keepFilesAsFound=*/false); }

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::open(const std::string& path) {
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(path));
    std::string reason;
    OpenFailure failure = OpenFailure::Unreadable;
    if (store->openDatabase(reason, failure)) return store;
    store->unavailable_ = reason;

    const std::string memoryOnly = "; preferences are kept in memory only and will not be saved";
    if (failure == OpenFailure::Locked) {
        // Someone else's live database: moving it aside would destroy their data.
        Log::error("Preference database " + inQuotes(path) + " is in use by another process (" + reason +
                   ")" + memoryOnly);
        return store;
    }
    if (!entryExists(path)) {
        Log::error("Preference database " + inQuotes(path) + " could not be created (" + reason + ")" +
                   memoryOnly);
        return store;
    }
    if (failure == OpenFailure::Unreadable) {
        // Could not read is no verdict on the file (a full disk, a permission change, an I/O
        // error): it stays where it is, so the next run that can read it finds the player's progress.
        Log::error("Preference database " + inQuotes(path) + " could not be read (" + reason +
                   "); the file is kept as it is" + memoryOnly);
        return store;
    }
    std::string moveError;
    std::string aside = moveAside(path, moveError);
    if (aside.empty()) {
        Log::error("Preference database " + inQuotes(path) + " could not be read (" + reason +
                   ") and could not be moved aside (" + moveError + ")" + memoryOnly);
        return store;
    }
    Log::error("Preference database " + inQuotes(path) + " could not be read (" + reason +
               "); moved it aside to " + inQuotes(aside) + " and started a new one");
    if (!store->openDatabase(reason, failure)) {
        store->unavailable_ = reason;
        Log::error("New preference database " + inQuotes(path) + " could not be created (" + reason + ")" +
                   memoryOnly);
    }
    return store;
}

bool SqlitePreferenceStore::openDatabase(std::string& reason, OpenFailure& failure) {
    // Every helper below sets `reason` when it fails. A failed SQLite call is judged by its code
    // (only "malformed" and "not a database" mean the content was read and is bad); `damaged` says
    // the content was read and is not ours.
    auto abandon = [&](bool damaged = false) {
        const int code = db_ ? sqlite3_errcode(db_) : SQLITE_NOMEM;
        if (damaged || code == SQLITE_CORRUPT || code == SQLITE_NOTADB) failure = OpenFailure::Damaged;
        else if (code == SQLITE_BUSY || code == SQLITE_LOCKED) failure = OpenFailure::Locked;
        else failure = OpenFailure::Unreadable;
        // No checkpoint on this close: it would write a possibly foreign WAL into the main file and
        // delete the WAL, so the files moved aside would no longer be what was found.
        closeDatabase(/*keepFilesAsFound=*/true);
        clearMemory();
        return false;
    };
    // No mutex: the store is used from one thread (see the header).
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, fileLayerVfsName()) != SQLITE_OK) {
        reason = std::string("open: ") + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        return abandon();
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Everything up to the schema check only reads, so a foreign file is moved aside unchanged.
    std::vector<std::string> problems;
    if (!queryAll(db_, "PRAGMA quick_check", problems, reason)) return abandon();
    if (problems != std::vector<std::string>{"ok"} && !onlyTypeChecksFail(problems)) {
        reason = "quick_check: " + (problems.empty() ? std::string("no answer") : problems.front());
        return abandon(/*damaged=*/true);
    }
    bool empty = false;
    bool foreign = false;
    if (!checkSchema(empty, foreign, reason)) return abandon(foreign);

    std::string mode;
    if (!queryFirst(db_, "PRAGMA journal_mode = WAL", mode, reason)) return abandon();
    // A file system without shared memory keeps the rollback journal: still safe, just slower.
    if (mode != "wal")
        Log::warning("Preference database " + inQuotes(path_) + " runs in " + mode + " journal mode");
    if (sqlite3_exec(db_, kSynchronous, nullptr, nullptr, nullptr) != SQLITE_OK) {
        reason = std::string("synchronous: ") + sqlite3_errmsg(db_);
        return abandon();
    }
    if (empty && !createSchema(reason)) return abandon();
    if (!prepareStatements(reason) || !loadRows(reason)) return abandon();
    return true;
}

void SqlitePreferenceStore::closeDatabase(bool keepFilesAsFound) {
    for (sqlite3_stmt** statement : {&upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (!db_) return;
    if (keepFilesAsFound) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqlitePreferenceStore::checkSchema(bool& empty, bool& foreign, std::string& reason) {
    std::string text;
    if (!queryFirst(db_, "PRAGMA application_id", text, reason)) return false;
    const int applicationId = std::atoi(text.c_str());
    if (!queryFirst(db_, "PRAGMA user_version", text, reason)) return false;
    const int version = std::atoi(text.c_str());

    std::vector<std::tuple<std::string, std::string, std::string>> objects;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT type, name, sql FROM sqlite_schema", -1, &statement, nullptr) !=
        SQLITE_OK) {
        reason = std::string("schema: ") + sqlite3_errmsg(db_);
        return false;
    }
    auto column = [&](int i) {
        const unsigned char* value = sqlite3_column_text(statement, i);
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    };
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        objects.emplace_back(column(0), column(1), column(2));
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        reason = std::string("schema: ") + sqlite3_errmsg(db_);
        return false;
    }

    foreign = true;
    if (applicationId != 0 && applicationId != kApplicationId) {
        reason = "belongs to another application (application id " + std::to_string(applicationId) + ")";
        return false;
    }
    empty = objects.empty();
    if (empty) return true;
    if (applicationId != kApplicationId) {
        reason = "holds another application's tables";
        return false;
    }
    if (version != kSchemaVersion) {
        reason = "unknown schema version " + std::to_string(version);
        return false;
    }
    if (objects.size() != 1 || objects[0] != std::tuple<std::string, std::string, std::string>(
                                                 "table", "preferences", kCreateTable)) {
        reason = "unexpected schema";
        return false;
    }
    foreign = false;
    return true;
}

bool SqlitePreferenceStore::createSchema(std::string& reason) {
    // One transaction, so a crash leaves either an empty file or a complete schema.
    std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                      "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                      "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    reason = std::string("create: ") + sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool SqlitePreferenceStore::prepareStatements(std::string& reason) {
    // SQLITE_PREPARE_PERSISTENT: these live as long as the connection and run on every write.
    auto prepare = [&](const char* sql, sqlite3_stmt*& statement) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) == SQLITE_OK)
            return true;
        reason = std::string("prepare: ") + sqlite3_errmsg(db_);
        return false;
    };
    return prepare(
               "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3) "
               "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
               upsert_) &&
           prepare("DELETE FROM preferences WHERE key = ?1", delete_) &&
           prepare("DELETE FROM preferences", deleteAll_);
}

bool SqlitePreferenceStore::loadRows(std::string& reason) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM preferences", -1, &statement, nullptr) !=
        SQLITE_OK) {
        reason = std::string("load: ") + sqlite3_errmsg(db_);
        return false;
    }
    auto bytes = [&](int i) {
        const char* data = static_cast<const char*>(sqlite3_column_blob(statement, i));
        return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(statement, i)))
                    : std::string();
    };
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        std::string key = bytes(0);
        std::string type = bytes(1);
        const bool isInteger = sqlite3_column_type(statement, 2) == SQLITE_INTEGER;
        const sqlite3_int64 number = sqlite3_column_int64(statement, 2);
        if (type == typeName(PrefType::Int) && isInteger && number >= INT_MIN && number <= INT_MAX) {
            loadValue(std::move(key), static_cast<int>(number));
        } else if (type == typeName(PrefType::Float) && isInteger && number >= 0 && number <= UINT32_MAX) {
            loadValue(std::move(key), std::bit_cast<float>(static_cast<std::uint32_t>(number)));
        } else if (type == typeName(PrefType::String) && sqlite3_column_type(statement, 2) == SQLITE_TEXT) {
            loadValue(std::move(key), bytes(2));
        } else {
            Log::error("Preference \"" + key + "\" in " + inQuotes(path_) + " has an unreadable " + type +
                       " value; it is ignored");
            markUnreadable(std::move(key));
        }
    }
    sqlite3_finalize(statement);
    if (rc == SQLITE_DONE) return true;
    reason = std::string("load: ") + sqlite3_errmsg(db_);
    return false;
}

void SqlitePreferenceStore::logNotSaved(const std::string* key) {
    const std::string what = key ? "Preference \"" + *key + "\"" : std::string("Deleting every preference");
    Log::warning(what + " is not saved: no preference database is in use (" + inQuotes(path_) + ")");
    setCommitError(inQuotes(path_) + " is not in use: " + (unavailable_.empty() ? "it could not be opened" : unavailable_));
}

bool SqlitePreferenceStore::bindSet(const std::string& key, const PrefValue& value) {
    // SQLITE_STATIC: the key and a string value live in the base class's map for the whole step.
    int rc = sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(upsert_, 2, typeName(typeOf(value)), -1, SQLITE_STATIC);
    if (rc == SQLITE_OK) {
        if (const int* i = std::get_if<int>(&value)) {
            rc = sqlite3_bind_int(upsert_, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            rc = sqlite3_bind_int64(upsert_, 3, std::bit_cast<std::uint32_t>(*f));
        } else {
            const std::string& s = std::get<std::string>(value);
            rc = sqlite3_bind_text64(upsert_, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
    }
    if (rc == SQLITE_OK) return true;
    Log::error("Preference database " + inQuotes(path_) + " cannot store \"" + key + "\": " + sqlite3_errstr(rc));
    setCommitError(inQuotes(path_) + ": " + sqlite3_errstr(rc));
    return false;
}

bool SqlitePreferenceStore::bindDelete(const std::string& key) {
    int rc = sqlite3_bind_text64(delete_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK) return true;
    Log::error("Preference database " + inQuotes(path_) + " cannot delete \"" + key + "\": " + sqlite3_errstr(rc));
    setCommitError(inQuotes(path_) + ": " + sqlite3_errstr(rc));
    return false;
}

bool SqlitePreferenceStore::commitSet(const std::string& key, const PrefValue& value) {
    if (!db_) {
        logNotSaved(&key);
        return false;
    }
    return bindSet(key, value) && runWrite(upsert_, &key);
}

bool SqlitePreferenceStore::commitDelete(const std::string& key) {
    if (!db_) {
        logNotSaved(&key);
        return false;
    }
    return bindDelete(key) && runWrite(delete_, &key);
}

bool SqlitePreferenceStore::commitGroup(bool clearFirst, const std::vector<Change>& changes) {
    if (!db_) {
        logNotSaved(changes.empty() ? nullptr : &changes.front().key);
        return false;
    }
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db_);
        Log::error("Preference database " + inQuotes(path_) + " could not start a transaction: " + message);
        setCommitError(inQuotes(path_) + ": " + message);
        return false;
    }
    // runWrite rolls the transaction back when a statement fails, so nothing of the group stays.
    bool ok = !clearFirst || runWrite(deleteAll_, nullptr);
    for (std::size_t i = 0; ok && i < changes.size(); ++i) {
        const Change& change = changes[i];
        ok = change.value ? bindSet(change.key, *change.value) && runWrite(upsert_, &change.key)
                          : bindDelete(change.key) && runWrite(delete_, &change.key);
    }
    if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db_);
        Log::error("Preference database " + inQuotes(path_) + " could not commit a group of writes: " + message);
        setCommitError(inQuotes(path_) + ": " + message);
        ok = false;
    }
    if (!ok && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

bool SqlitePreferenceStore::commitDeleteAll() {
    if (!db_) {
        logNotSaved(nullptr);
        return false;
    }
    return runWrite(deleteAll_, nullptr);
}

bool SqlitePreferenceStore::runWrite(sqlite3_stmt* statement, const std::string* key) {
    // Autocommit: the statement is its own transaction, committed when step returns DONE.
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) {
        sqlite3_reset(statement);
        return true;
    }
    const std::string message = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    const std::string what = key ? "\"" + *key + "\"" : std::string("deleting every key");
    Log::error("Preference database " + inQuotes(path_) + " could not commit " + what + ": " + message);
    setCommitError(inQuotes(path_) + ": " + message);
    return false;
}

}  // namespace bg
