#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Program.h"
#include "app/Runner.h"

namespace bg {
namespace {

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("babygame-report-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void writeLog(const std::string& text) { std::ofstream(dir / "analytics.jsonl") << text; }
    int report(const std::string& format = "table") {
        out.str({});
        err.str({});
        return runProgram({"report", "--data-dir", dir.string(), "--format", format}, out, err);
    }

    std::filesystem::path dir;
    std::ostringstream out, err;
};

constexpr const char* kSession =
    R"({"event":"level_started_LevelSelection_0","frame":1,"time":"t"}
{"event":"Mediation_Interstitial_Requested","frame":2,"time":"t"}
{"event":"level_completed_Success_0","frame":3,"time":"t"}
{"event":"level_started_LevelSelection_1","frame":4,"time":"t"}
{"event":"level_failed_TimesUp!!_1","frame":5,"time":"t"}
{"event":"level_failed_Fail_1","frame":6,"time":"t"}
not json
{"event":"level_started_Play _","frame":7,"time":"t"}
{"event":"Mediation_Interstitial_Requested","frame":8,"time":"t"}
)";

TEST_F(ReportTest, CountsEachLevelsOutcomesByCauseAndTheAdEvents) {
    writeLog(kSession);
    ASSERT_EQ(report("json"), kPassed) << err.str();
    EXPECT_EQ(out.str(), R"({
  "levels": [
    {
      "level": 0,
      "chosen": 1,
      "completed": 1,
      "failed": 0,
      "failedBy": {}
    },
    {
      "level": 1,
      "chosen": 1,
      "completed": 0,
      "failed": 2,
      "failedBy": {
        "Fail": 1,
        "TimesUp!!": 1
      }
    }
  ],
  "adEvents": {
    "Mediation_Interstitial_Requested": 2
  },
  "events": 8
}
)");
    EXPECT_NE(err.str().find("analytics.jsonl:7: not an event line, skipped"), std::string::npos) << err.str();
}

TEST_F(ReportTest, TableHasAColumnPerCause) {
    writeLog(kSession);
    ASSERT_EQ(report(), kPassed);
    const std::string table = out.str();
    EXPECT_NE(table.find("failed:Fail"), std::string::npos) << table;
    EXPECT_NE(table.find("failed:TimesUp!!"), std::string::npos) << table;
    EXPECT_NE(table.find("Mediation_Interstitial_Requested"), std::string::npos) << table;
    EXPECT_NE(table.find("8 events"), std::string::npos) << table;
}

// Names reach the terminal escaped as the log escapes them; the older file is read first, and
// its bad lines are named with its own path.
TEST_F(ReportTest, TableEscapesControlCharactersAndReadsTheOlderFileFirst) {
    std::ofstream(dir / "analytics.jsonl.1") << "not json\n"
                                              << R"({"event":"level_failed_Bell\u0007_2","frame":1,"time":"t"})" "\n";
    writeLog(R"({"event":"Mediation_\u001b[31mRed","frame":2,"time":"t"})" "\n");
    ASSERT_EQ(report(), kPassed);
    const std::string table = out.str();
    EXPECT_NE(table.find("Mediation_\\x1b[31mRed"), std::string::npos) << table;
    EXPECT_NE(table.find("failed:Bell\\x07"), std::string::npos) << table;
    EXPECT_EQ(table.find('\x1b'), std::string::npos);
    EXPECT_EQ(table.find('\x07'), std::string::npos);
    EXPECT_NE(table.find("2 events"), std::string::npos) << table;
    EXPECT_NE(err.str().find("analytics.jsonl.1:1: not an event line, skipped"), std::string::npos) << err.str();
}

TEST_F(ReportTest, MissingLogIsBadInputAndSaysWhatWritesOne) {
    EXPECT_EQ(report(), kBadInput);
    EXPECT_NE(err.str().find("there is no analytics.jsonl in " + dir.string() + "; the game writes one"), std::string::npos)
        << err.str();
}

// Every line or name the report cannot use is a warning with its line number; a log with nothing
// usable is an error, not an empty report.
TEST_F(ReportTest, UnreadableLinesAndNamesAreWarnedAboutByLine) {
    struct Case {
        const char* log;
        int code;
        std::vector<std::string> said;  // on stderr, in order
        const char* total;              // the table's last line
    };
    const Case cases[] = {
        {"garbage\n", kBadInput,
         {":1: not an event line, skipped", "error: ", ": no line of it is an event (1 line unreadable)"}, nullptr},
        {R"({"event":"level_completed_Success_abc"})" "\n" R"({"event":"level_failed_Fail_"})" "\n",
         kPassed,
         {":1: \"level_completed_Success_abc\" does not end in a level number",
          ":2: \"level_failed_Fail_\" does not end in a level number"},
         "2 events"},
        {R"({"event":"level_started_LevelSelection_4"})" "\n", kPassed, {}, "1 event"},
    };
    for (const Case& c : cases) {
        writeLog(c.log);
        EXPECT_EQ(report(), c.code) << c.log << err.str();
        std::size_t at = 0;
        for (const std::string& part : c.said) {
            at = err.str().find(part, at);
            EXPECT_NE(at, std::string::npos) << c.log << " should say " << part << "; said:\n" << err.str();
        }
        if (c.said.empty()) {
            EXPECT_EQ(err.str(), "") << c.log;
        }
        if (c.total) {
            EXPECT_NE(out.str().find("\n" + std::string(c.total) + "\n"), std::string::npos) << out.str();
        }
    }
}

}  // namespace
}  // namespace bg
