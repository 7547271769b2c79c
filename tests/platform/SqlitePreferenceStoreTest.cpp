#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sqlite/SqlitePreferenceStore.h"
#include "support/FileFaultsForTests.h"
#include "support/TempFolder.h"
#include "support/TestLog.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void rawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// How many rows hold `key`, read by a second, plain connection.
int rowCount(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    int count = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM preferences WHERE key = ?1", -1, &statement, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) count = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

bool sameBits(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a)) {
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

std::string describe(const PrefValue& value) {
    if (const int* i = std::get_if<int>(&value)) return "int " + std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) {
        return "float bits " + std::to_string(std::bit_cast<std::uint32_t>(*f));
    }
    return "string of " + std::to_string(std::get<std::string>(value).size()) + " bytes";
}

class SqlitePreferenceStoreTest : public testing::Test {
protected:
    std::unique_ptr<SqlitePreferenceStore> open() { return SqlitePreferenceStore::open(path_); }

    test::TempFolder folder_{"sqlite-prefs"};
    std::string path_ = folder_.path() + "/prefs.db";
};

TEST_F(SqlitePreferenceStoreTest, ValuesSurviveReopeningBitForBit) {
    const std::vector<std::pair<std::string, PrefValue>> cases = {
        {"", 7},
        {"CASE", 2},
        {"case", 1},
        {"float.denormal", std::numeric_limits<float>::denorm_min()},
        {"float.minusInfinity", -std::numeric_limits<float>::infinity()},
        {"float.minusZero", -0.0f},
        {"float.nanPayload", std::bit_cast<float>(std::uint32_t{0x7fc01234})},
        {"float.third", 1.0f / 3.0f},
        {"float.whole", 3.0f},
        {"int.max", INT_MAX},
        {"int.min", INT_MIN},
        {"retyped", std::string("was an int")},
        {"string.embeddedNul", std::string("a\0b", 3)},
        {"string.empty", std::string()},
        {"string.long", std::string(100000, 'x')},
        {"string.numeric", std::string("12")},
        {"string.utf8", std::string("B\xc3\xa9"
                                    "b\xc3\xa9 \xf0\x9f\x8d\xbc")},
    };
    test::ScopedLogCapture log;
    {
        auto store = open();
        ASSERT_TRUE(store->isPersistent());
        ASSERT_TRUE(store->setInt("retyped", 5));
        for (const auto& c : cases) {
            const auto& key = c.first;  // a named reference: clang 14 cannot capture a structured binding
            bool ok = std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, int>)
                        return store->setInt(key, v);
                    else if constexpr (std::is_same_v<T, float>)
                        return store->setFloat(key, v);
                    else
                        return store->setString(key, v);
                },
                c.second);
            ASSERT_TRUE(ok) << key;
        }
    }
    auto reopened = open();
    auto entries = reopened->entries();
    ASSERT_EQ(entries.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(entries[i].first, cases[i].first);
        EXPECT_TRUE(sameBits(entries[i].second, cases[i].second))
            << cases[i].first << ": stored " << describe(cases[i].second) << ", read back "
            << describe(entries[i].second);
    }
    EXPECT_EQ(log->count(LogLevel::Error), 0u);
    EXPECT_EQ(log->count(LogLevel::Warning), 0u);
}

TEST_F(SqlitePreferenceStoreTest, WrongTypeReadOfALoadedValueYieldsTheDefaultAndWarnsOnce) {
    open()->setInt("coins", 5);
    auto store = open();
    test::ScopedLogCapture log;
    EXPECT_EQ(store->getFloat("coins", 1.5f), 1.5f);
    EXPECT_EQ(store->getString("coins", "none"), "none");
    EXPECT_EQ(store->getFloat("coins", 2.5f), 2.5f);
    EXPECT_EQ(store->getInt("coins", -1), 5);
    EXPECT_EQ(log->count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log->contains(LogLevel::Warning, "\"coins\""));
}

TEST_F(SqlitePreferenceStoreTest, DeleteAndDeleteAllPersist) {
    {
        auto store = open();
        store->setInt("a", 1);
        store->setFloat("b", 2.0f);
        store->setString("c", "three");
        EXPECT_TRUE(store->deleteKey("b"));
    }
    {
        auto store = open();
        EXPECT_EQ(store->entries(),
                  (std::vector<std::pair<std::string, PrefValue>>{{"a", 1}, {"c", "three"}}));
        EXPECT_TRUE(store->deleteAll());
        EXPECT_TRUE(store->setInt("after", 4));
    }
    EXPECT_EQ(open()->entries(), (std::vector<std::pair<std::string, PrefValue>>{{"after", 4}}));
}

TEST_F(SqlitePreferenceStoreTest, RowsThatDoNotDecodeAreSkippedAndTheRestLoads) {
    open()->setInt("good", 1);
    rawExec(path_,
            "INSERT INTO preferences VALUES ('tooBig', 'int', 5000000000), ('notBits', 'float', 'x'), "
            "('negativeBits', 'float', -1), ('notText', 'string', 4)");
    test::ScopedLogCapture log;
    auto store = open();
    EXPECT_EQ(store->entries(), (std::vector<std::pair<std::string, PrefValue>>{{"good", 1}}));
    EXPECT_EQ(log->count(LogLevel::Error), 4u);
    EXPECT_TRUE(log->contains(LogLevel::Error, "\"tooBig\""));
    EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
    EXPECT_TRUE(store->holdsUnreadable("tooBig"));
    EXPECT_FALSE(store->holdsUnreadable("good"));
}

// A row whose type breaks the table's CHECK (written by a tool that ignored it) is one bad row, not
// a damaged database.
TEST_F(SqlitePreferenceStoreTest, RowOfAnUnknownTypeIsSkippedAndTheDatabaseKept) {
    {
        auto store = open();
        ASSERT_TRUE(store->setInt("TotalCoinsEarned", 5025));
        ASSERT_TRUE(store->setString("name", "ann"));
    }
    rawExec(path_, "PRAGMA ignore_check_constraints = ON; INSERT INTO preferences VALUES ('odd', 'blob', x'00ff')");
    test::ScopedLogCapture log;
    auto store = open();
    EXPECT_TRUE(store->isPersistent());
    EXPECT_EQ(store->entries(),
              (std::vector<std::pair<std::string, PrefValue>>{{"TotalCoinsEarned", 5025}, {"name", "ann"}}));
    EXPECT_EQ(log->count(LogLevel::Error), 1u);
    EXPECT_TRUE(log->contains(LogLevel::Error, "\"odd\""));
    EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
    EXPECT_TRUE(store->setInt("odd", 2));
    store.reset();
    EXPECT_EQ(open()->getInt("odd"), 2);
}

// Could not read is no verdict: the file stays, the session runs on memory, and the next run that
// can read it sees every preference again.
TEST_F(SqlitePreferenceStoreTest, DatabaseThatCannotBeReadIsKeptForTheNextRun) {
    struct Case {
        const char* name;
        FileOp op;
        const char* pathPart;
        int error;
    };
    const Case cases[] = {
        {"permission denied", FileOp::Open, "prefs.db", EACCES},
        {"no free descriptors", FileOp::Open, "prefs.db", EMFILE},
        {"I/O error in the integrity check", FileOp::Read, "prefs.db", EIO},
        {"disk full for the write-ahead log", FileOp::Open, "prefs.db-wal", ENOSPC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto store = open();
            ASSERT_TRUE(store->setInt("TotalCoinsEarned", 5025));
            ASSERT_TRUE(store->setInt("SelectedLevel", 3));
        }
        {
            test::ScopedLogCapture log;
            test::FailMatching faults(c.op, c.pathPart, c.error);
            auto store = open();
            EXPECT_FALSE(store->isPersistent());
            EXPECT_EQ(log->count(LogLevel::Error), 1u);
            EXPECT_TRUE(log->contains(LogLevel::Error, "\"" + path_ + "\" could not be read"));
            EXPECT_TRUE(log->contains(LogLevel::Error, "the file is kept"));
            EXPECT_FALSE(store->setInt("TotalCoinsEarned", 100));
            EXPECT_EQ(store->getInt("TotalCoinsEarned"), 100);
            EXPECT_TRUE(log->contains(LogLevel::Warning, "\"TotalCoinsEarned\" is not saved"));
        }
        EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
        test::ScopedLogCapture log;
        auto store = open();
        EXPECT_TRUE(store->isPersistent());
        EXPECT_EQ(store->getInt("TotalCoinsEarned"), 5025);
        EXPECT_EQ(store->getInt("SelectedLevel"), 3);
        EXPECT_EQ(log->count(LogLevel::Error), 0u);
    }
}

// A store file whose content spans several pages, made by the store itself.
void writeRealDatabase(const std::string& path) {
    auto store = SqlitePreferenceStore::open(path);
    for (int i = 0; i < 300; ++i)
        store->setString("key." + std::to_string(i), std::string(200, 'a' + i % 26));
}

struct CorruptCase {
    const char* name;
    std::function<void(const std::string& path)> make;
};

class CorruptDatabaseTest : public SqlitePreferenceStoreTest,
                            public testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptDatabaseTest, IsMovedAsideAndAFreshStoreWorks) {
    GetParam().make(path_);
    const std::string original = readBytes(path_);
    const std::string aside = path_ + ".corrupt-1";
    {
        test::ScopedLogCapture log;
        auto store = open();
        ASSERT_EQ(log->count(LogLevel::Error), 1u);
        const std::string line = log->entries().at(0).message;
        EXPECT_NE(line.find("\"" + path_ + "\""), std::string::npos) << line;
        EXPECT_NE(line.find("\"" + aside + "\""), std::string::npos) << line;
        EXPECT_EQ(readBytes(aside), original);
        EXPECT_TRUE(store->isPersistent());
        EXPECT_TRUE(store->entries().empty());
        EXPECT_TRUE(store->setInt("fresh", 1));
    }
    test::ScopedLogCapture log;
    EXPECT_EQ(open()->getInt("fresh"), 1);
    EXPECT_EQ(log->count(LogLevel::Error), 0u);
    EXPECT_FALSE(fs::exists(path_ + ".corrupt-2"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, CorruptDatabaseTest,
    testing::Values(CorruptCase{"Garbage",
                                [](const std::string& path) {
                                    std::string bytes(8192, '\0');
                                    std::mt19937 random(42);
                                    for (char& c : bytes) c = static_cast<char>(random());
                                    writeBytes(path, bytes);
                                }},
                    CorruptCase{"TruncatedDatabase",
                                [](const std::string& path) {
                                    writeRealDatabase(path);
                                    fs::resize_file(path, fs::file_size(path) / 2);
                                }},
                    CorruptCase{"DamagedPage",
                                [](const std::string& path) {
                                    writeRealDatabase(path);
                                    std::string bytes = readBytes(path);
                                    ASSERT_GT(bytes.size(), 3 * 4096u);
                                    for (std::size_t i = 4096 + 8; i < 4096 + 64; ++i) bytes[i] = '\x5a';
                                    writeBytes(path, bytes);
                                }},
                    CorruptCase{"ForeignTables",
                                [](const std::string& path) {
                                    rawExec(path,
                                            "CREATE TABLE scores (name TEXT, points INTEGER); "
                                            "INSERT INTO scores VALUES ('ann', 3);");
                                }},
                    CorruptCase{"SameTableNameOtherColumns",
                                [](const std::string& path) {
                                    rawExec(path,
                                            "CREATE TABLE preferences (key TEXT PRIMARY KEY, value TEXT); "
                                            "INSERT INTO preferences VALUES ('a', 'b');");
                                }}),
    [](const testing::TestParamInfo<CorruptCase>& param) { return std::string(param.param.name); });

TEST_F(SqlitePreferenceStoreTest, MovingAsideTakesCompanionFilesAndKeepsEarlierCopies) {
    writeBytes(path_, std::string(4096, 'g'));
    writeBytes(path_ + "-wal", "old wal");
    writeBytes(path_ + "-shm", "old shm");
    writeBytes(path_ + ".corrupt-1", "earlier copy");
    test::ScopedLogCapture log;
    auto store = open();
    EXPECT_TRUE(log->contains(LogLevel::Error, "\"" + path_ + ".corrupt-2\""));
    EXPECT_EQ(readBytes(path_ + ".corrupt-1"), "earlier copy");
    EXPECT_EQ(readBytes(path_ + ".corrupt-2"), std::string(4096, 'g'));
    EXPECT_EQ(readBytes(path_ + ".corrupt-2-wal"), "old wal");
    // The -shm is only an index that SQLite rebuilds on open; it moves along but its bytes may change.
    EXPECT_TRUE(fs::exists(path_ + ".corrupt-2-shm"));
    EXPECT_TRUE(store->setInt("fresh", 1));
}

TEST_F(SqlitePreferenceStoreTest, UnusableLocationKeepsValuesInMemoryOnly) {
    const std::string path = folder_.path() + "/missing/prefs.db";
    test::ScopedLogCapture log;
    auto store = SqlitePreferenceStore::open(path);
    EXPECT_TRUE(log->contains(LogLevel::Error, "\"" + path + "\""));
    EXPECT_FALSE(store->isPersistent());
    EXPECT_FALSE(store->setInt("coins", 3));
    EXPECT_EQ(store->getInt("coins"), 3);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(SqlitePreferenceStoreTest, RefusedCommitReturnsFalseAndKeepsTheValueInMemory) {
    auto store = open();
    ASSERT_TRUE(store->setInt("kept", 1));
    rawExec(path_, "DROP TABLE preferences");
    test::ScopedLogCapture log;
    EXPECT_FALSE(store->setInt("coins", 3));
    EXPECT_EQ(store->getInt("coins"), 3);
    EXPECT_FALSE(store->deleteKey("kept"));
    EXPECT_FALSE(store->deleteAll());
    EXPECT_TRUE(log->contains(LogLevel::Error, "could not commit \"coins\": no such table"));
}

// A group reaches the file whole: sets, deletes (an unreadable row's too) and a delete of every
// key before them; reads inside it see each write at once, and an inner group commits nothing.
TEST_F(SqlitePreferenceStoreTest, GroupCommitsEverythingInOneTransaction) {
    {
        auto store = open();
        ASSERT_TRUE(store->setInt("gone", 1));
        ASSERT_TRUE(store->setInt("kept", 2));
    }
    rawExec(path_, "INSERT INTO preferences VALUES ('bad', 'int', 'text')");
    {
        test::ScopedLogCapture log;
        auto store = open();
        PrefsWriteGroup outer(*store);
        EXPECT_TRUE(store->setInt("coins", 400));
        EXPECT_TRUE(store->deleteKey("gone"));
        EXPECT_TRUE(store->deleteKey("bad"));
        {
            PrefsWriteGroup inner(*store);
            EXPECT_TRUE(store->setString("item", "Cloth 3"));
        }
        EXPECT_EQ(store->getString("item"), "Cloth 3");
        EXPECT_EQ(rowCount(path_, "coins"), 0) << "committed before the group ended";
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(open()->entries(), (std::vector<std::pair<std::string, PrefValue>>{
                                     {"coins", 400}, {"item", "Cloth 3"}, {"kept", 2}}));
    {
        auto store = open();
        PrefsWriteGroup group(*store);
        store->deleteAll();
        store->setInt("fresh", 1);
    }
    EXPECT_EQ(open()->entries(), (std::vector<std::pair<std::string, PrefValue>>{{"fresh", 1}}));
}

// A group whose commit fails leaves nothing of itself in the file, keeps memory as told, and is
// reported once, naming its keys.
TEST_F(SqlitePreferenceStoreTest, FailedGroupLeavesNoneOfItsWrites) {
    {
        auto store = open();
        ASSERT_TRUE(store->setInt("coins", 500));
    }
    for (FileOp op : {FileOp::Write, FileOp::Flush}) {
        SCOPED_TRACE(std::string(toString(op)));
        auto store = open();
        test::ScopedLogCapture log;
        {
            test::FailMatching faults(op, "prefs.db", EIO);
            PrefsWriteGroup group(*store);
            store->setInt("coins", 400);
            store->setInt("UnlockedPlayer1", 1);
            EXPECT_FALSE(group.commit());
        }
        EXPECT_EQ(store->getInt("coins"), 400);
        EXPECT_TRUE(log->contains(LogLevel::Error, "Preferences \"coins\", \"UnlockedPlayer1\" could not be saved"));
        auto reopened = open();
        EXPECT_EQ(reopened->getInt("coins"), 500);
        EXPECT_FALSE(reopened->hasKey("UnlockedPlayer1"));
    }
}

// Child: writes key.<i> = i for i = 1, 2, ... and reports each i through the pipe once setInt returned.
// A write that fails says why on stderr (a full disk, say), so the failed round names its cause.
[[noreturn]] void writeUntilKilled(const std::string& path, int reportFd) {
    test::ScopedLogCapture log;
    auto fail = [&](int code) {
        for (const LogEntry& e : log->entries()) std::fprintf(stderr, "writer: %s\n", formatLogLine(e).c_str());
        _exit(code);
    };
    auto store = SqlitePreferenceStore::open(path);
    if (!store->isPersistent()) fail(2);
    for (int i = 1; i < 10'000'000; ++i) {
        if (!store->setInt("key." + std::to_string(i), i)) fail(3);
        if (write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
    }
    _exit(5);
}

TEST_F(SqlitePreferenceStoreTest, KilledWriterLosesNoAcknowledgedWrite) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string path = folder_.path() + "/killed-" + std::to_string(round) + ".db";
        const int killAfter = std::uniform_int_distribution<int>(1, 300)(random);

        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeUntilKilled(path, fds[1]);
        }
        close(fds[1]);
        int lastReported = 0;
        int value;
        ssize_t got;
        bool killed = false;
        // Pipe writes of 4 bytes are atomic, so reads return whole values.
        while ((got = read(fds[0], &value, sizeof value)) == static_cast<ssize_t>(sizeof value)) {
            lastReported = value;
            if (!killed && value >= killAfter) {
                kill(child, SIGKILL);
                killed = true;
            }
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer ended on its own, exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        ASSERT_GE(lastReported, killAfter);

        auto store = SqlitePreferenceStore::open(path);
        ASSERT_TRUE(store->isPersistent());
        for (int i = 1; i <= lastReported; ++i) ASSERT_EQ(store->getInt("key." + std::to_string(i), -1), i);
        // The write in progress when the kill came may or may not have been committed; nothing later exists.
        EXPECT_LE(store->entries().size(), static_cast<std::size_t>(lastReported) + 1);
    }
}

}  // namespace
}  // namespace bg
