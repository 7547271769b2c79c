// Cost of one committed preference write: the store against the same write done with bare SQLite
// (same file layout, pragmas and one autocommit transaction per write), so the figure shows what
// the store itself adds. _RawSqliteFull is the synchronous=FULL price the store chose not to pay.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/sqlite/SqlitePreferenceStore.h"

namespace {

// A fresh folder in the system temp folder (on the same disk for every benchmark), removed after.
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    std::string file(const char* name) const { return path_ + "/" + name; }
    bool ok() const { return !path_.empty(); }

private:
    std::string path_;
};

void BM_PrefsWrite_Engine(benchmark::State& state) {
    BenchFolder folder;
    auto store = bg::SqlitePreferenceStore::open(folder.file("engine.db"));
    if (!folder.ok() || !store->isPersistent()) {
        state.SkipWithError("could not open the store");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        if (!store->setInt("bench.value", ++value)) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(BM_PrefsWrite_Engine);

// The store's layout, spelled out again so the baseline does not depend on the store's code.
void rawWrites(benchmark::State& state, const char* synchronous) {
    BenchFolder folder;
    sqlite3* db = nullptr;
    const std::string path = folder.file("raw.db");
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    const std::string setup = std::string("PRAGMA journal_mode = WAL; ") + synchronous +
                              "; CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, "
                              "type TEXT NOT NULL CHECK (type = 'int' OR type = 'float' OR type = 'string'), "
                              "value ANY NOT NULL) STRICT, WITHOUT ROWID;";
    sqlite3_stmt* upsert = nullptr;
    if (!folder.ok() || sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db,
                           "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    const std::string key = "bench.value";
    int value = 0;
    for (auto _ : state) {
        sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_text(upsert, 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 3, ++value);
        const int rc = sqlite3_step(upsert);
        sqlite3_reset(upsert);
        if (rc != SQLITE_DONE) {
            state.SkipWithError("write failed");
            break;
        }
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}

void BM_PrefsWrite_RawSqlite(benchmark::State& state) { rawWrites(state, "PRAGMA synchronous = NORMAL"); }
BENCHMARK(BM_PrefsWrite_RawSqlite);

void BM_PrefsWrite_RawSqliteFull(benchmark::State& state) { rawWrites(state, "PRAGMA synchronous = FULL"); }
BENCHMARK(BM_PrefsWrite_RawSqliteFull);

}  // namespace
