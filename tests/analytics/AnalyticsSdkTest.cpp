/*
 * Exercises the event log that LocalAnalyticsSdk keeps as JSON lines, and the delivery of
 * dependency checks by that SDK and the scripted one. The file tests open an SDK on a temporary
 * data folder, some after filling analytics.jsonl by hand, then log events and read the file back
 * through readJsonLines or the analytics_log functions. Failures are provoked by a bad folder or
 * an injected write fault, and show up in the captured log, in exceptions and in the run's list of
 * failed writes. Two of the check tests pass status and thread id through a promise, which tells
 * them where the callback ran.
 */
#include <atomic>
#include <filesystem>
#include <fstream>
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
#include "analytics/AnalyticsLog.h"
#include "analytics/CustomAnalytics.h"
#include "analytics/LocalAnalyticsSdk.h"
#include "analytics/ScriptedAnalyticsSdk.h"
#include "core/base/DataFolder.h"
#include "core/base/Files.h"
#include "core/base/Json.h"
#include "core/base/Log.h"
#include "support/FileFaultsForTests.h"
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
    // Must stay declared before path_: members are initialised in declaration order, and path_ is
    // filled by asking this run for its folder.
    std::unique_ptr<bg::Run> run_;
    fs::path path_;
};

// Failures here are non-fatal. An unreadable file gives an empty vector, and a line that does not
// parse is left out, which shifts the indexes after it, so callers should check the size or use
// at() before relying on a position.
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
        // No path is passed, so the SDK has to find the folder of the run that `folder` keeps
        // alive; the filePath check below confirms it. The inner scope closes this SDK before the
        // second one opens the same file, as two successive runs would.
        LocalAnalyticsSdk earlierRun;
        earlierRun.logEvent("level_started_Play _");
    }
    LocalAnalyticsSdk sdk;
    EXPECT_EQ(sdk.filePath(), file.string());
    // The frame number is static state of Log and is stored with each event. It is put back to 0
    // after the two calls so that later tests do not inherit 42.
    Log::setFrame(42);
    sdk.logEvent("quote \" backslash \\ newline \n end");
    sdk.logEvent("not utf-8 \xff");
    Log::setFrame(0);

    const std::vector<json> lines = readJsonLines(file);
    ASSERT_EQ(lines.size(), 3u);  // the earlier run's line is kept
    EXPECT_EQ(lines[0]["event"], "level_started_Play _");
    EXPECT_EQ(lines[1]["event"], "quote \" backslash \\ newline \n end");
    EXPECT_EQ(lines[1]["frame"], 42);
    // The lone byte 0xFF is not valid UTF-8, so the file holds the replacement character U+FFFD
    // instead, encoded as EF BF BD. Without that the line would not be valid JSON text.
    EXPECT_EQ(lines[2]["event"], "not utf-8 \xEF\xBF\xBD");
    const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (const json& line : lines) {
        ASSERT_TRUE(line.is_object());
        // The three fields are event, frame and time; a new field in the record has to be
        // reflected here.
        EXPECT_EQ(line.size(), 3u) << line.dump();
        EXPECT_TRUE(std::regex_match(line["time"].get<std::string>(), iso)) << line.dump();
    }
    // events() lists what this instance logged, so the earlier run's line is absent, and it keeps
    // the raw byte 0xFF that the file replaces.
    EXPECT_THAT(sdk.events(), ElementsAre("quote \" backslash \\ newline \n end", "not utf-8 \xff"));
}

TEST(LocalAnalyticsSdkTest, UnwritableFileIsReportedAsAFailedEvent) {
    TempDataFolder folder;
    test::ScopedLogCapture log;
    // The parent "missing" was never created, so the file cannot be opened. Construction still
    // succeeds and reports the problem through isOpen() and an error entry.
    LocalAnalyticsSdk sdk((folder.path() / "missing" / "folder").string());
    EXPECT_FALSE(sdk.isOpen());
    EXPECT_TRUE(log->contains(LogLevel::Error, "could not be opened"));

    AnalyticsSdk::install(&sdk);
    // Drops the entry about the failed opening, so that the count of one below covers the event
    // alone.
    log->clear();
    CustomAnalytics::logDesignEvent("Mediation_Interstitial_Loaded");
    AnalyticsSdk::install(nullptr);
    // The SDK throws from logEvent, CustomAnalytics catches it and logs a single line, and the
    // event is not added to events().
    ASSERT_EQ(log->entries().size(), 1u);
    EXPECT_TRUE(log->contains("Analytics: Error in Analytics: std::runtime_error"));
    EXPECT_TRUE(sdk.events().empty());
}

// Counts the reads of one file through the file layer.
class ReadCounter final : public test::ScopedFileFaults {
public:
    explicit ReadCounter(std::string path) : path_(std::move(path)) {}
    // Returning 0 injects no fault, so the operation goes ahead. The path is compared as exact
    // text, so the counter must be given the same spelling that the SDK uses.
    int before(FileOp op, std::string_view path) override {
        if (op == FileOp::Read && path == path_) ++reads;
        return 0;
    }
    int reads = 0;

private:
    std::string path_;
};

// Opening reads only the file's tail, whatever its size: a whole log ends in a newline (one
// read), a torn line is cut back to the last line end, and a file with no line end in its last
// MiB is ended where it is.
TEST(LocalAnalyticsSdkTest, OpeningReadsOnlyTheTail) {
    struct Case {
        const char* name;
        std::string tail;
        int maxReads;
        std::size_t sizeAfter;  // past the 7 MiB of whole lines
    };
    const std::string line = R"({"event":"e","frame":0,"time":"t"})" "\n";
    // Rounds 7 MiB down to whole lines: a line is 35 bytes with its newline, 7340032 / 35 gives
    // 209715, and 209715 * 35 is 7340025 bytes. The body therefore ends exactly at a line end, and
    // the tail alone decides the case.
    const std::size_t body = (std::size_t{7} << 20) / line.size() * line.size();
    // The torn tail is 12 bytes that must all go, hence 0 bytes past the body. The 3 MiB of 'x'
    // hold no newline to cut back to, so they stay and gain one newline, hence 3 MiB + 1.
    for (const Case& c : {Case{"whole", "", 1, 0}, Case{"torn", R"({"event":"to)", 1, 0},
                          Case{"no line end", std::string(std::size_t{3} << 20, 'x'), 300, (std::size_t{3} << 20) + 1}}) {
        SCOPED_TRACE(c.name);
        TempDataFolder folder;
        const fs::path file = folder.path() / "analytics.jsonl";
        {
            std::string text;
            text.reserve(body + c.tail.size());
            while (text.size() < body) text += line;
            // The temporary stream closes at the end of this statement, so the bytes are written
            // out before the SDK opens the file. Binary mode keeps newlines at one byte, which the
            // size check relies on.
            std::ofstream(file, std::ios::binary) << text << c.tail;
        }
        test::ScopedLogCapture log;
        // Has to be in place before the SDK is constructed, because the reads being counted happen
        // in its constructor.
        ReadCounter reads(file.string());
        LocalAnalyticsSdk sdk(folder.path().string());
        EXPECT_LE(reads.reads, c.maxReads);
        EXPECT_EQ(fs::file_size(file), body + c.sizeAfter);
    }
}

// At its cap the file becomes the older file and a new one starts; the report reads both, oldest
// first, and a second rotation replaces the older file, so the log never holds more than two.
TEST(LocalAnalyticsSdkTest, TheLogRotatesAtItsCapAndKeepsOneOlderFile) {
    TempDataFolder folder;
    const fs::path file = folder.path() / "analytics.jsonl";
    const fs::path older = folder.path() / "analytics.jsonl.1";
    const std::string filler = R"({"event":"filler","frame":0,"time":"t"})" "\n";
    // Stops when one more filler line would pass the cap, so less than one such line of room is
    // left. The events logged next make longer lines, as they carry a longer name and a full
    // timestamp, and so they force a rotation. Opening the stream also truncates, so a second call
    // replaces the current file and leaves the older one alone.
    auto fill = [&] {
        std::string text;
        while (text.size() + filler.size() <= analytics_log::kMaxFileBytes) text += filler;
        std::ofstream(file, std::ios::binary) << text;
    };
    fill();
    {
        LocalAnalyticsSdk sdk(folder.path().string());
        sdk.logEvent("first after the cap");
    }
    EXPECT_LE(fs::file_size(older), analytics_log::kMaxFileBytes);
    EXPECT_EQ(readJsonLines(file).at(0)["event"], "first after the cap");
    std::vector<std::string> names;
    for (const std::string& path : analytics_log::filesIn(folder.path().string())) {
        std::string error;
        analytics_log::readLines(
            path,
            [&](std::size_t, std::optional<std::string_view> text) {
                // A line handed over without text, or one for which eventOfLine finds no name,
                // adds nothing to the list.
                if (auto name = text ? analytics_log::eventOfLine(*text) : std::nullopt) names.push_back(*name);
            },
            error);
    }
    EXPECT_EQ(names.front(), "filler");
    EXPECT_EQ(names.back(), "first after the cap");

    fill();
    {
        LocalAnalyticsSdk sdk(folder.path().string());
        sdk.logEvent("second rotation");
    }
    // Two files remain because the older one from the first rotation was replaced, not moved on to
    // a third name.
    EXPECT_EQ(analytics_log::filesIn(folder.path().string()).size(), 2u);
    EXPECT_EQ(readJsonLines(file).at(0)["event"], "second rotation");
}

// An event that cannot be written is an error and a failed write of the run, which fails a
// scripted run as a failed preference write does.
TEST(LocalAnalyticsSdkTest, AFailedWriteIsAnErrorAndFailsTheRun) {
    // The run is held directly, not through TempDataFolder, because the test needs its
    // failedWrites().
    bg::Run run(gameModules());
    test::ScopedLogCapture log;
    LocalAnalyticsSdk sdk(run.dataFolder());
    {
        // The fault starts after the SDK has opened its file and ends with the scope, so the write
        // of this event is what fails. The one failure must surface three ways: as an exception,
        // as an error entry and as a failed write of the run.
        test::FailMatching full(FileOp::Write, "analytics.jsonl", ENOSPC);
        EXPECT_THROW(sdk.logEvent("level_completed_Success_0"), std::runtime_error);
    }
    EXPECT_TRUE(log->contains(LogLevel::Error, "could not be written to"));
    ASSERT_EQ(run.failedWrites().size(), 1u);
    EXPECT_NE(run.failedWrites()[0].what.find("analytics.jsonl"), std::string::npos);
}

TEST(LocalAnalyticsSdkTest, DependencyCheckCompletesOnAWorkerThread) {
    TempDataFolder folder;
    LocalAnalyticsSdk sdk;
    std::promise<std::pair<int, std::thread::id>> done;
    auto result = done.get_future();
    sdk.checkDependencies([&](int status) { done.set_value({status, std::this_thread::get_id()}); });
    // Blocks until the callback has set the promise, so the locals captured by reference are still
    // alive when it runs.
    const auto [status, thread] = result.get();
    EXPECT_EQ(status, kDependenciesAvailable);
    EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(LocalAnalyticsSdkTest, DestroyingTheSdkWaitsForEveryCheck) {
    TempDataFolder folder;
    std::atomic<int> completed{0};
    {
        LocalAnalyticsSdk sdk;
        // The callbacks refer to `completed`, which is declared outside the scope and so outlives
        // the SDK. The count is certain to be 3 after the scope only if the destructor waits for
        // the checks.
        for (int i = 0; i < 3; ++i) sdk.checkDependencies([&](int) { completed.fetch_add(1); });
    }
    EXPECT_EQ(completed.load(), 3);
}

TEST(LocalAnalyticsSdkTest, FailingCompletionCallbackIsLoggedNotFatal) {
    TempDataFolder folder;
    test::ScopedLogCapture log;
    {
        LocalAnalyticsSdk sdk;
        // An exception that leaves a std::thread's function ends the process, so the SDK must
        // catch it on the worker. Leaving the scope waits for the check, so the entry exists
        // before the log is searched.
        sdk.checkDependencies([](int) { throw std::runtime_error("callback broke"); });
    }
    EXPECT_TRUE(log->contains(LogLevel::Error, "callback broke"));
}

// One way of completing a check, with whether its callback should run on a thread other than the
// caller's.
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
        // A zero wait only polls: timeout means that the callback has not run yet. In this mode
        // completePendingChecks() runs it on the calling thread, and without that call
        // result.get() below would block for ever.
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
                             // Reached only by a value outside the three modes; the index keeps
                             // such test names distinct.
                             return "Mode" + std::to_string(p.index);
                         });

}  // namespace
}  // namespace bg
