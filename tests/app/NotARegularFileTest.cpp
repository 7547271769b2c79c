// A FIFO where a file the program reads should be: it is reported like an unreadable file at
// once, never waited on (opening a FIFO to read blocks until a writer comes).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analytics/LocalAnalyticsSdk.h"
#include "app/Modules.h"
#include "app/Program.h"
#include "app/Runner.h"
#include "core/Run.h"
#include "core/base/DataFolder.h"
#include "progress/GSF_SaveLoad.h"
#include "progress/SaveData.h"
#include "support/TestLog.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

class NotARegularFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "babygame-fifo-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::copy(fs::path(BABYGAME_SOURCE_DIR) / "content" / "demo", root_ / "content", fs::copy_options::recursive);
        fs::create_directories(root_ / "data");
    }
    void TearDown() override { fs::remove_all(root_); }

    void fifoAt(const fs::path& path) {
        fs::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    }
    int program(const std::vector<std::string>& args) {
        out_.str({});
        return runProgram(args, out_, out_);
    }

    fs::path root_;
    std::ostringstream out_;
};

TEST_F(NotARegularFile, ContentFilesAreProblemsNotWaits) {
    for (const char* file : {"build.json", "assets.json"}) {
        SCOPED_TRACE(file);
        fs::copy(fs::path(BABYGAME_SOURCE_DIR) / "content" / "demo" / file, root_ / "content" / file,
                 fs::copy_options::overwrite_existing);
        fifoAt(root_ / "content" / file);
        EXPECT_EQ(program({"check-content", (root_ / "content").string()}), kBadInput);
        EXPECT_NE(out_.str().find(file), std::string::npos) << out_.str();
        EXPECT_EQ(program({"run", "--content", (root_ / "content").string(), "--script",
                           (root_ / "content" / "demo.script").string()}),
                  kBadInput)
            << out_.str();
        fs::remove(root_ / "content" / file);
        fs::copy(fs::path(BABYGAME_SOURCE_DIR) / "content" / "demo" / file, root_ / "content" / file);
    }
}

TEST_F(NotARegularFile, TheAnalyticsLogIsReportedAndNeverWrittenTo) {
    fifoAt(root_ / "data" / "analytics.jsonl");
    EXPECT_EQ(program({"report", "--data-dir", (root_ / "data").string()}), kBadInput);
    EXPECT_NE(out_.str().find("analytics.jsonl is not a regular file"), std::string::npos) << out_.str();
    test::ScopedLogCapture log;
    LocalAnalyticsSdk sdk((root_ / "data").string());
    EXPECT_FALSE(sdk.isOpen());
    EXPECT_TRUE(log->contains(LogLevel::Error, "analytics.jsonl could not be opened"));
}

TEST_F(NotARegularFile, TheSaveFileIsKeptAndNotSavedOver) {
    bg::Run run(gameModules(), {nullptr, (root_ / "data").string(), 1});
    fifoAt(root_ / "data" / "SavedGame.json");
    test::ScopedLogCapture log;
    SaveData::Instance = std::make_shared<SaveData>();
    EXPECT_EQ(GSF_SaveLoad::LoadProgress(), GSF_SaveLoad::Loaded::Unreadable);
    EXPECT_TRUE(log->contains(LogLevel::Error, "SavedGame.json is not a regular file"));
    EXPECT_FALSE(GSF_SaveLoad::SaveProgress());
    EXPECT_TRUE(fs::is_fifo(root_ / "data" / "SavedGame.json"));
}

}  // namespace
}  // namespace bg
