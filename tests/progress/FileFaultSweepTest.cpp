// Every file operation of a short session fails in turn, or the power is cut there; after each, a
// clean start must find every acknowledged write, no torn file, and the save either old or new.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analytics/LocalAnalyticsSdk.h"
#include "core/Prefs.h"
#include "core/base/DataFolder.h"
#include "core/base/Files.h"
#include "core/base/Json.h"
#include "platform/sqlite/SqlitePreferenceStore.h"
#include "progress/GSF_SaveLoad.h"
#include "progress/SaveData.h"
#include "support/FileFaultsForTests.h"
#include "support/TestLog.h"
#include "support/TempFolder.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

SharedInts ints(std::vector<int> v) { return std::make_shared<std::vector<int>>(std::move(v)); }

// Records told apart by their first cloth price.
SaveData record(int mark) {
    SaveData r;
    r.Cloth = ints({mark, 1, 2, 3, 4});
    r.CurrentCloth = mark % 5;
    return r;
}

int markOf(const SaveData& r) { return r.Cloth && !r.Cloth->empty() ? (*r.Cloth)[0] : -1; }

// What a session was told had been stored, and what it tried to store after that.
struct Outcome {
    std::map<std::string, int> acked;                   // last acknowledged value per key
    std::map<std::string, std::vector<int>> attempted;  // values tried after it
    std::vector<int> saveMarks;                          // every record whose save was tried
    int lastAckedSave = 100;                             // the record on disk before the session
    std::vector<std::string> ackedEvents{"before"};
    bool anyFailure = false;
};

class FileFaultSweep : public ::testing::Test {
protected:
    void SetUp() override {
        seed_ = root_ / "seed";
        fs::create_directories(seed_);
        // The player's state before the session: a balance, a save and one event.
        DataFolder::set(seed_.string());
        {
            auto store = SqlitePreferenceStore::open((seed_ / "prefs.db").string());
            ASSERT_TRUE(store->setInt("TotalCoinsEarned", 5025));
        }
        SaveData::Instance = std::make_shared<SaveData>(record(100));
        ASSERT_TRUE(GSF_SaveLoad::SaveProgress());
        LocalAnalyticsSdk(seed_.string()).logEvent("before");
    }
    void TearDown() override {
        DataFolder::set(".");
        Prefs::install(nullptr);
        SaveData::Instance = std::make_shared<SaveData>();
    }

    std::string freshCopy() {
        const fs::path run = root_ / "run";
        fs::remove_all(run);
        fs::copy(seed_, run);
        return run.string();
    }

    // The session under test: preferences, two saves, events.
    static Outcome session(const std::string& folder) {
        Outcome out;
        out.acked["TotalCoinsEarned"] = 5025;
        DataFolder::set(folder);
        auto store = SqlitePreferenceStore::open(folder + "/prefs.db");
        Prefs::install(store.get());
        auto set = [&](const std::string& key, int value) {
            if (store->setInt(key, value)) {
                out.acked[key] = value;
                out.attempted[key].clear();
            } else {
                out.attempted[key].push_back(value);
                out.anyFailure = true;
            }
        };
        auto event = [&](const std::string& name, LocalAnalyticsSdk& sdk) {
            try {
                sdk.logEvent(name);
                out.ackedEvents.push_back(name);
            } catch (const std::exception& e) {
                // As the game's analytics caller does.
                Log::error(std::string("Analytics event not recorded: ") + e.what());
                out.anyFailure = true;
            }
        };
        auto save = [&](int mark) {
            *SaveData::Instance = record(mark);
            out.saveMarks.push_back(mark);
            if (GSF_SaveLoad::SaveProgress()) out.lastAckedSave = mark;
            else out.anyFailure = true;
        };
        {
            LocalAnalyticsSdk sdk(folder);
            set("TotalCoinsEarned", 6000);
            set("SelectedLevel", 2);
            SaveData::Instance = std::make_shared<SaveData>();
            GSF_SaveLoad::LoadProgress();
            if (markOf(*SaveData::Instance) != 100) out.anyFailure = true;
            save(101);
            event("level_started", sdk);
            set("TotalCoinsEarned", 6100);
            save(102);
            event("level_completed", sdk);
            set("TotalLevelsUnlocked", 3);
        }
        Prefs::install(nullptr);
        return out;
    }

    // A clean start after the session: what it finds must agree with what the session was told.
    static void expectProgressKept(const std::string& folder, const Outcome& out) {
        test::ScopedLogCapture log;
        DataFolder::set(folder);
        auto store = SqlitePreferenceStore::open(folder + "/prefs.db");
        EXPECT_TRUE(store->isPersistent());
        for (const auto& [key, value] : out.acked) {
            const int found = store->getInt(key, -1);
            bool allowed = found == value;
            // A commit reported as failed may still have reached the disk.
            if (auto it = out.attempted.find(key); it != out.attempted.end())
                for (int later : it->second) allowed = allowed || found == later;
            EXPECT_TRUE(allowed) << key << " = " << found << ", acknowledged " << value;
        }
        SaveData::Instance = std::make_shared<SaveData>();
        GSF_SaveLoad::LoadProgress();
        EXPECT_FALSE(log->contains(LogLevel::Warning, "Save file modification detected")) << "the save was torn";
        const int mark = markOf(*SaveData::Instance);
        bool allowed = mark == out.lastAckedSave;
        bool later = false;
        for (int m : out.saveMarks) {
            later = later || m == out.lastAckedSave || out.lastAckedSave == 100;
            if (later) allowed = allowed || m == mark;
        }
        EXPECT_TRUE(allowed) << "save holds record " << mark << ", last acknowledged " << out.lastAckedSave;

        { LocalAnalyticsSdk startAgain(folder); }
        std::ifstream in(folder + "/analytics.jsonl", std::ios::binary);
        std::string line;
        std::vector<std::string> events;
        while (std::getline(in, line)) {
            JsonError error;
            auto doc = parseJson(line, {}, error);
            ASSERT_TRUE(doc) << "torn analytics line: " << line;
            events.push_back((*doc)["event"].get<std::string>());
        }
        std::size_t at = 0;
        for (const std::string& e : out.ackedEvents) {
            while (at < events.size() && events[at] != e) ++at;
            EXPECT_LT(at, events.size()) << "event " << e << " was lost";
        }
        Prefs::install(nullptr);
    }

    const test::TempFolder folder_{"babygame-sweep", test::TempFolder::Place::Memory};
    const fs::path root_ = folder_.path();
    fs::path seed_;
};

TEST_F(FileFaultSweep, EveryOperationFailingInTurnLosesNothingAcknowledged) {
    std::int64_t total = 0;
    {
        const std::string folder = freshCopy();
        test::FailAtCount counter(0, 0);
        session(folder);
        total = counter.count();
    }
    ASSERT_GT(total, 20);
    RecordProperty("operations", static_cast<int>(total));
    for (int error : {EIO, ENOSPC, EACCES, EMFILE}) {
        for (std::int64_t n = 1; n <= total; ++n) {
            SCOPED_TRACE("errno " + std::to_string(error) + " at operation " + std::to_string(n));
            const std::string folder = freshCopy();
            Outcome out;
            std::string failedPath;
            FileOp failedOp = FileOp::Open;
            {
                test::ScopedLogCapture log;
                test::FailAtCount faults(n, error);
                out = session(folder);
                ASSERT_TRUE(faults.fired());
                failedPath = faults.failedPath();
                failedOp = faults.failedOp();
                if (out.anyFailure) {
                    // The failure is reported, naming the file it concerns.
                    std::string name = fs::path(failedPath).filename().string();
                    for (const char* suffix : {"-wal", "-shm", "-journal"})
                        if (name.size() > 4 && name.ends_with(suffix)) name.resize(name.size() - std::strlen(suffix));
                    if (name.starts_with(".") && name.ends_with(".tmp")) name = name.substr(1, name.size() - 5);
                    EXPECT_TRUE(log->contains(LogLevel::Error, name))
                        << toString(failedOp) << " " << failedPath << " failed unreported";
                }
            }
            expectProgressKept(folder, out);
            if (HasFailure()) return;
        }
    }
}

TEST_F(FileFaultSweep, PowerCutAtEveryOperationLeavesOldOrNewAndNothingTorn) {
    std::int64_t total = 0;
    {
        const std::string folder = freshCopy();
        test::PowerCut counter(folder, 0, false);
        session(folder);
        total = counter.count();
    }
    ASSERT_GT(total, 20);
    RecordProperty("operations", static_cast<int>(total));
    for (bool garble : {false, true}) {
        for (std::int64_t n = 1; n <= total; ++n) {
            SCOPED_TRACE(std::string(garble ? "garbled" : "dropped") + " power cut at operation " + std::to_string(n));
            const std::string folder = freshCopy();
            Outcome out;
            {
                test::ScopedLogCapture log;
                test::PowerCut cut(folder, n, garble);
                out = session(folder);
                ASSERT_TRUE(cut.cut());
                cut.restore();
            }
            expectProgressKept(folder, out);
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace bg
