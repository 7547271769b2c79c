#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "app/Modules.h"
#include "core/Run.h"
#include "core/base/DataFolder.h"
#include "progress/GSF_SaveLoad.h"
#include "progress/SaveData.h"
#include "support/TestLog.h"

namespace bg {
namespace {

// Record number `seq`: every member differs from its neighbours', so any mix of two is noticed.
SaveData recordFor(int seq) {
    auto ints = [seq](int base, int count) {
        auto v = std::make_shared<std::vector<int>>();
        for (int i = 0; i < count; ++i) v->push_back(seq * base + i);
        return v;
    };
    return SaveData(ints(1, 5), ints(2, 5), ints(3, 5), seq % 5 + 1, seq % 4 + 1, seq % 3 + 1, ints(5, 2), ints(6, 5),
                    ints(7, 5), seq, seq + 1, seq + 2);
}

struct Report {
    char tag;  // 'B' before a save, 'A' after it returned
    std::int32_t seq;
};

[[noreturn]] void saveForever(int firstSeq, int reportFd) {
    for (int seq = firstSeq;; ++seq) {
        *SaveData::Instance = recordFor(seq);
        Report before{'B', seq};
        if (::write(reportFd, &before, sizeof before) != sizeof before) ::_exit(2);
        if (!GSF_SaveLoad::SaveProgress()) ::_exit(3);
        Report after{'A', seq};
        if (::write(reportFd, &after, sizeof after) != sizeof after) ::_exit(2);
    }
}

TEST(SaveCrashTest, KilledSaverLeavesPreviousOrNextRecord) {
    bg::Run run(gameModules());  // a temporary data folder and a fresh save record, both gone after
    const std::string pattern = run.dataFolder();
    ASSERT_FALSE(pattern.empty());

    SaveData::Instance = std::make_shared<SaveData>(recordFor(0));
    ASSERT_TRUE(GSF_SaveLoad::SaveProgress());

    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    constexpr int kKills = 200;
    int fileSeq = 0, torn = 0, lost = 0, unexpected = 0, killedMidSave = 0;

    for (int round = 0; round < kKills; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            saveForever(fileSeq + 1, fds[1]);
        }
        ::close(fds[1]);
        ::usleep(static_cast<useconds_t>(delayMicros(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself, status " << status;

        int acknowledged = fileSeq, started = fileSeq;
        Report report{};
        while (::read(fds[0], &report, sizeof report) == sizeof report) {
            (report.tag == 'A' ? acknowledged : started) = report.seq;
        }
        ::close(fds[0]);
        if (started != acknowledged) ++killedMidSave;

        test::ScopedLogCapture log;
        SaveData::Instance = std::make_shared<SaveData>();
        GSF_SaveLoad::LoadProgress();
        const int found = SaveData::Instance->CurrentCarBody;
        SaveData expected = recordFor(found);
        expected.hashOfSaveData = SaveData::Instance->hashOfSaveData;
        // Torn: the file did not load as one whole record. Lost: it holds a record older than the
        // last save the child saw return.
        const bool whole = log->count(LogLevel::Warning) == 0 && !log->contains("New Game Creation") &&
                           *SaveData::Instance == expected;
        if (!whole) {
            ++torn;
        } else if (found < acknowledged) {
            ++lost;
        } else if (found != acknowledged && found != started) {
            ++unexpected;
        }
        fileSeq = whole ? found : acknowledged;
        if (!whole) {
            *SaveData::Instance = recordFor(fileSeq);
            ASSERT_TRUE(GSF_SaveLoad::SaveProgress());
        }
    }

    std::cout << "save crash test (seed " << seed << "): " << kKills << " kills, " << killedMidSave
              << " between a save's start and return, " << torn << " torn files, " << lost << " lost saves, " << unexpected << " unexpected records, "
              << fileSeq << " records written\n";
    ::testing::Test::RecordProperty("kills", kKills);
    ::testing::Test::RecordProperty("killedMidSave", killedMidSave);
    ::testing::Test::RecordProperty("tornFiles", torn);
    ::testing::Test::RecordProperty("lostSaves", lost);
    ::testing::Test::RecordProperty("unexpectedRecords", unexpected);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(unexpected, 0);
    EXPECT_GT(killedMidSave, 0) << "no kill landed inside a save; the test proved nothing";
}

}  // namespace
}  // namespace bg
