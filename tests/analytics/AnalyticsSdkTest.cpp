#include <atomic>
#include <filesystem>
#include <future>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Modules.h"
#include "core/Run.h"
#include "analytics/CustomAnalytics.h"
#include "analytics/LocalAnalyticsSdk.h"
#include "analytics/ScriptedAnalyticsSdk.h"
#include "core/base/DataFolder.h"
#include "core/base/Files.h"
#include "core/base/Json.h"
#include "core/base/Log.h"
#include "support/TestLog.h"

namespace bg {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

class TempDataFolder {
public:
    // A run whose data folder is a temporary one, removed with the run.
    TempDataFolder() : run_(std::make_unique<bg::Run>(gameModules())), path_(run_->dataFolder()) {}
    const fs::path& path() const { return path_; }

private:
    std::unique_ptr<bg::Run> run_;
    fs::path path_;
};

std::vector<json> readJsonLines(const fs::path& file) {
    const auto text = readFile(file.string(), 1 << 20);
    EXPECT_TRUE(text.has_value()) << file;
    std::vector<json> lines;
    std::istringstream in(text.value_or(""));
    std::string line;
    while (std::getline(in, line)) {
        JsonError error;
        auto parsed = parseJson(line, JsonLimits{}, error);
        EXPECT_TRUE(parsed.has_value()) << line << ": " << error.message;
        if (parsed) lines.push_back(*parsed);
    }
    return lines;
}

TEST(LocalAnalyticsSdkTest, AppendsOneJsonLinePerEventToTheDataFolder) {
    TempDataFolder folder;
    const fs::path file = folder.path() / "analytics.jsonl";
    {
        LocalAnalyticsSdk earlierRun;
        earlierRun.logEvent("level_started_Play _");
    }
    LocalAnalyticsSdk sdk;
    EXPECT_EQ(sdk.filePath(), file.string());
    Log::setFrame(42);
    sdk.logEvent("quote \" backslash \\ newline \n end");
    sdk.logEvent("not utf-8 \xff");
    Log::setFrame(0);

    const std::vector<json> lines = readJsonLines(file);
    ASSERT_EQ(lines.size(), 3u);  // the earlier run's line is kept
    EXPECT_EQ(lines[0]["event"], "level_started_Play _");
    EXPECT_EQ(lines[1]["event"], "quote \" backslash \\ newline \n end");
    EXPECT_EQ(lines[1]["frame"], 42);
    EXPECT_EQ(lines[2]["event"], "not utf-8 \xEF\xBF\xBD");
    const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (const json& line : lines) {
        ASSERT_TRUE(line.is_object());
        EXPECT_EQ(line.size(), 3u) << line.dump();
        EXPECT_TRUE(std::regex_match(line["time"].get<std::string>(), iso)) << line.dump();
    }
    EXPECT_THAT(sdk.events(), ElementsAre("quote \" backslash \\ newline \n end", "not utf-8 \xff"));
}

TEST(LocalAnalyticsSdkTest, UnwritableFileIsReportedAsAFailedEvent) {
    TempDataFolder folder;
    test::ScopedLogCapture log;
    LocalAnalyticsSdk sdk((folder.path() / "missing" / "folder").string());
    EXPECT_FALSE(sdk.isOpen());
    EXPECT_TRUE(log->contains(LogLevel::Error, "could not be opened"));

    AnalyticsSdk::install(&sdk);
    log->clear();
    CustomAnalytics::logDesignEvent("Mediation_Interstitial_Loaded");
    AnalyticsSdk::install(nullptr);
    ASSERT_EQ(log->entries().size(), 1u);
    EXPECT_TRUE(log->contains("Analytics: Error in Analytics: std::runtime_error"));
    EXPECT_TRUE(sdk.events().empty());
}

TEST(LocalAnalyticsSdkTest, DependencyCheckCompletesOnAWorkerThread) {
    TempDataFolder folder;
    LocalAnalyticsSdk sdk;
    std::promise<std::pair<int, std::thread::id>> done;
    auto result = done.get_future();
    sdk.checkDependencies([&](int status) { done.set_value({status, std::this_thread::get_id()}); });
    const auto [status, thread] = result.get();
    EXPECT_EQ(status, kDependenciesAvailable);
    EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(LocalAnalyticsSdkTest, DestroyingTheSdkWaitsForEveryCheck) {
    TempDataFolder folder;
    std::atomic<int> completed{0};
    {
        LocalAnalyticsSdk sdk;
        for (int i = 0; i < 3; ++i) sdk.checkDependencies([&](int) { completed.fetch_add(1); });
    }
    EXPECT_EQ(completed.load(), 3);
}

TEST(LocalAnalyticsSdkTest, FailingCompletionCallbackIsLoggedNotFatal) {
    TempDataFolder folder;
    test::ScopedLogCapture log;
    {
        LocalAnalyticsSdk sdk;
        sdk.checkDependencies([](int) { throw std::runtime_error("callback broke"); });
    }
    EXPECT_TRUE(log->contains(LogLevel::Error, "callback broke"));
}

struct CompletionCase {
    ScriptedAnalyticsSdk::CheckCompletion mode;
    bool onOtherThread;
};

class ScriptedCheckTest : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(ScriptedCheckTest, ReportsTheScriptedStatusOnTheChosenThread) {
    ScriptedAnalyticsSdk sdk;
    sdk.setCheckStatus(3);
    sdk.setCheckCompletion(GetParam().mode);
    std::promise<std::pair<int, std::thread::id>> done;
    auto result = done.get_future();
    sdk.checkDependencies([&](int status) { done.set_value({status, std::this_thread::get_id()}); });
    sdk.setCheckStatus(0);  // too late: the check already has its status

    if (GetParam().mode == ScriptedAnalyticsSdk::CheckCompletion::Manual) {
        EXPECT_EQ(result.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
        EXPECT_EQ(sdk.pendingChecks(), 1);
        EXPECT_EQ(sdk.completePendingChecks(), 1);
        EXPECT_EQ(sdk.pendingChecks(), 0);
    }
    const auto [status, thread] = result.get();
    EXPECT_EQ(status, 3);
    EXPECT_EQ(thread != std::this_thread::get_id(), GetParam().onOtherThread);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScriptedCheckTest,
                         ::testing::Values(CompletionCase{ScriptedAnalyticsSdk::CheckCompletion::Immediate, false},
                                           CompletionCase{ScriptedAnalyticsSdk::CheckCompletion::WorkerThread, true},
                                           CompletionCase{ScriptedAnalyticsSdk::CheckCompletion::Manual, false}),
                         [](const ::testing::TestParamInfo<CompletionCase>& p) -> std::string {
                             switch (p.param.mode) {
                                 case ScriptedAnalyticsSdk::CheckCompletion::Immediate: return "Immediate";
                                 case ScriptedAnalyticsSdk::CheckCompletion::WorkerThread: return "WorkerThread";
                                 case ScriptedAnalyticsSdk::CheckCompletion::Manual: return "Manual";
                             }
                             return "Mode" + std::to_string(p.index);
                         });

}  // namespace
}  // namespace bg
