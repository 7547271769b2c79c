#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Modules.h"
#include "core/Run.h"
#include "analytics/AnalyticsGameFunctions.h"
#include "analytics/AnalyticsInit.h"
#include "analytics/AnalyticsTypes.h"
#include "analytics/ScriptedAnalyticsSdk.h"
#include "core/Prefs.h"
#include "core/World.h"
#include "progress/PrefKeys.h"
#include "support/TestLog.h"

namespace bg {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Completion = ScriptedAnalyticsSdk::CheckCompletion;

class AnalyticsComponentsTest : public ::testing::Test {
protected:
    void SetUp() override { AnalyticsSdk::install(&sdk); }
    void TearDown() override {
        world.clear();
        sdk.waitForWorkers();
    }
    std::vector<std::string> lines(LogLevel level) {
        std::vector<std::string> out;
        for (const LogEntry& e : log->entries())
            if (e.level == level) out.push_back(e.message);
        return out;
    }
    MemoryPreferenceStore store;
    ScriptedAnalyticsSdk sdk;
    test::ScopedLogCapture log;
    bg::Run run{gameModules(), {&store, {}, 1}};
    World& world = run.world();
};

struct EventCase {
    const char* operation;
    Arg arg;
    const char* event;  // "#" stands for the selected level; nullptr: no event
};

const std::vector<EventCase>& eventTable() {
    static const std::vector<EventCase> table{
        {"LogEvent", {}, "level_started__"},
        {"Yes_ExitPanel", {}, "level_started_Exit_Yes_"},
        {"No_Exitpanel", {}, "level_started_Exit_No_"},
        {"More_Mainmeu", {}, "level_started_More _"},
        {"Rateus_Mainmenu", {}, "level_started_Rate _"},
        {"Exitbtn_Mainmenu", {}, "level_started_Exit _"},
        {"Playbtn_Mainmenu", {}, "level_started_Play _"},
        {"PlayerSelectionbtn", {}, "level_started_PlayerSelectBtn_PlayerSelection"},
        {"lvl_Backbtn", {}, "level_started_levelBackBtn_levelSelection"},
        {"lvl_Playbtn", {}, "level_started_levelPlayBtn_levelSelection"},
        {"lvl_Selectbtn", {}, "level_started_LevelSelection_#"},
        {"Pauselvlbtn", {}, "level_started_GP_Pause_Home_"},
        {"Pasue_Restart", {}, "level_started_GP_Pause_Restart_"},
        {"Pause_Resumebtn", {}, "level_started_GP_Resume_"},
        {"Complete_Mainmenu", {}, "level_started_GP_Success_Home_"},
        {"Complete_Nextbtn", {}, "level_started_CompleteNextBtn_#"},
        {"MissionSelection", Arg{std::string("Bath time")}, "level_started_MissionSelection_Bath time"},
        {"MissionSelection", Arg{std::string()}, "level_started_MissionSelection_"},
        {"lvl_fail", {}, "level_failed_Fail_#"},
        {"TimesUpLvlFail", {}, "level_failed_TimesUp!!_#"},
        {"lvl_win", {}, "level_completed_Success_#"},
        {"Loading", {}, nullptr},
    };
    return table;
}

std::string withLevel(std::string event, int level) {
    if (auto at = event.find('#'); at != std::string::npos) event.replace(at, 1, std::to_string(level));
    return event;
}

// Called by name, as scene buttons and code callers reach them.
TEST_F(AnalyticsComponentsTest, EveryOperationSendsExactlyItsEvent) {
    auto* functions = world.createObject("Analytics")->addComponent<AnalyticsGameFunctions>();
    ASSERT_EQ(AnalyticsGameFunctions::instance.get(), functions);
    for (int level : {4, 2, 0, 12}) {
        store.setInt(keys::SelectedLevel, level);
        for (const EventCase& c : eventTable()) {
            const std::size_t before = sdk.events().size();
            ASSERT_EQ(functions->object().sendMessage(c.operation, c.arg), 1) << c.operation;
            if (!c.event) {
                EXPECT_EQ(sdk.events().size(), before) << c.operation;
                continue;
            }
            ASSERT_EQ(sdk.events().size(), before + 1) << c.operation;
            EXPECT_EQ(sdk.events().back(), withLevel(c.event, level)) << c.operation << " at level " << level;
        }
    }
    EXPECT_EQ(sdk.logCalls(), static_cast<int>(sdk.events().size()));
}

TEST_F(AnalyticsComponentsTest, AbsentSelectedLevelReadsAsZero) {
    auto* functions = world.createObject("Analytics")->addComponent<AnalyticsGameFunctions>();
    functions->lvl_win();
    EXPECT_THAT(sdk.events(), ElementsAre("level_completed_Success_0"));
}

TEST_F(AnalyticsComponentsTest, NewestInstanceIsPublished) {
    world.createObject("First")->addComponent<AnalyticsGameFunctions>();
    auto* second = world.createObject("Second")->addComponent<AnalyticsGameFunctions>();
    EXPECT_EQ(AnalyticsGameFunctions::instance.get(), second);
}

TEST_F(AnalyticsComponentsTest, FailingSdkCallLogsOnlyTheErrorLineAndTheCallerGoesOn) {
    auto* functions = world.createObject("Analytics")->addComponent<AnalyticsGameFunctions>();
    store.setInt(keys::SelectedLevel, 3);
    sdk.failNextLogs(1);
    functions->lvl_fail();
    functions->lvl_win();
    EXPECT_EQ(sdk.logCalls(), 2);
    EXPECT_THAT(sdk.events(), ElementsAre("level_completed_Success_3"));
    const std::vector<std::string> info = lines(LogLevel::Info);
    ASSERT_EQ(info.size(), 2u);
    EXPECT_THAT(info[0], HasSubstr("Analytics: Error in Analytics: "));
    EXPECT_EQ(info[1], "Analytics: level_completed_Success_3");
    EXPECT_TRUE(lines(LogLevel::Error).empty());
}

struct CheckCase {
    const char* what;
    int status;
    Completion completion;
    bool destroyFirst;  // the component is gone before the check completes
    std::vector<const char*> lineParts;  // one expected error line each
};

class AnalyticsInitTest : public AnalyticsComponentsTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(AnalyticsInitTest, LogsTheCheckResultAtErrorLevel) {
    const CheckCase& c = GetParam();
    sdk.setCheckStatus(c.status);
    sdk.setCheckCompletion(c.completion);
    SceneObject* o = world.createObject("Analytics");
    o->addComponent<AnalyticsInit>();
    EXPECT_EQ(sdk.checksStarted(), 1);
    if (c.destroyFirst) {
        world.destroy(o);
        world.frame(1.0 / 60);
    }
    sdk.completePendingChecks();
    sdk.waitForWorkers();

    const std::vector<std::string> errors = lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), c.lineParts.size());
    for (std::size_t i = 0; i < errors.size(); ++i) EXPECT_THAT(errors[i], HasSubstr(c.lineParts[i])) << i;

    // Whatever the check said, events still reach the SDK.
    auto* functions = world.createObject("Events")->addComponent<AnalyticsGameFunctions>();
    functions->Playbtn_Mainmenu();
    EXPECT_THAT(sdk.events(), ElementsAre("level_started_Play _"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyticsInitTest,
    ::testing::Values(CheckCase{"Ready", 0, Completion::Immediate, false, {"ready"}},
                      CheckCase{"Missing", 2, Completion::Immediate, false, {"cannot be used", "(status 2)"}},
                      CheckCase{"ReadyOnWorker", 0, Completion::WorkerThread, false, {"ready"}},
                      CheckCase{"MissingOnWorker", 7, Completion::WorkerThread, false, {"cannot be used", "(status 7)"}},
                      CheckCase{"CompletesAfterDestroy", 5, Completion::Manual, true, {"cannot be used", "(status 5)"}}),
    [](const auto& p) { return std::string(p.param.what); });

}  // namespace
}  // namespace bg
