/*
 * Checks how CustomAnalytics builds an event string from its arguments, hands it to the installed
 * SDK and then logs what it sent. The fixture installs a ScriptedAnalyticsSdk that records events
 * or throws on request, and call() lets table rows pick the function under test. One table pins
 * event texts and log lines, another the single line left behind by a throwing SDK. The other
 * tests cover an SDK that keeps failing, read sent events back through event_names, and log with
 * the SDK slot empty or its SDK destroyed.
 */
#include <cctype>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Modules.h"
#include "core/Run.h"
#include "analytics/CustomAnalytics.h"
#include "analytics/EventNames.h"
#include "analytics/ScriptedAnalyticsSdk.h"
#include "support/TestLog.h"

namespace bg {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Failure = ScriptedAnalyticsSdk::Failure;

enum class Op { Started, Failed, Completed, Design };

// Lets a table row name the function as data. A design event has one part, so `second` is ignored
// for it.
void call(Op op, const std::string& first, const std::string& second) {
    switch (op) {
        case Op::Started: CustomAnalytics::logLevelStarted(first, second); break;
        case Op::Failed: CustomAnalytics::logLevelFailed(first, second); break;
        case Op::Completed: CustomAnalytics::logLevelCompleted(first, second); break;
        case Op::Design: CustomAnalytics::logDesignEvent(first); break;
    }
}

// Returns the messages of all entries, not just those at Info: an entry at another level fails the
// test and still appears in the result. The line that reports an analytics error is expected at
// Info too, which is why the failure tests can use this helper.
std::vector<std::string> infoLines(const CaptureSink& sink) {
    std::vector<std::string> lines;
    for (const LogEntry& e : sink.entries()) {
        EXPECT_EQ(e.level, LogLevel::Info) << e.message;
        lines.push_back(e.message);
    }
    return lines;
}

class CustomAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { AnalyticsSdk::install(&sdk); }  // the run empties the slot at its end
    ScriptedAnalyticsSdk sdk;
    test::ScopedLogCapture log;
    // Declared last so that it is destroyed first: the run empties the SDK slot while `sdk` still
    // exists. It is also built before SetUp installs the SDK.
    bg::Run run{gameModules()};
};

// The arguments of one call, the exact event expected at the SDK, and the complete list of log
// lines in order.
struct EventCase {
    const char* what;
    Op op;
    std::string first;
    std::string second;
    std::string event;
    std::vector<std::string> lines;
};

// The fixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class CustomAnalyticsEventTest : public CustomAnalyticsTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(CustomAnalyticsEventTest, SendsOneEventThenLogsItsLines) {
    const EventCase& c = GetParam();
    call(c.op, c.first, c.second);
    EXPECT_THAT(sdk.events(), ElementsAre(c.event));
    EXPECT_THAT(infoLines(*log), ElementsAreArray(c.lines));
}

// "Play " with an empty level gives level_started_ + "Play " + _ + "", which is
// "level_started_Play _"; its log line lacks the underscore after level_started, and the table
// holds that form. Started events keep their spaces. Failed and completed events turn each space
// of the first part into an underscore, so "A  B" becomes "A__B" while the level "1 2" stays as it
// is. Design events have their spaces replaced throughout.
INSTANTIATE_TEST_SUITE_P(
    Cases, CustomAnalyticsEventTest,
    ::testing::Values(
        EventCase{"started keeps the trailing space", Op::Started, "Play ", "", "level_started_Play _",
                  {"Analytics: level_startedPlay _", "Analytics: logLevelStarted:Play :"}},
        EventCase{"started with both parts empty", Op::Started, "", "", "level_started__",
                  {"Analytics: level_started_", "Analytics: logLevelStarted::"}},
        EventCase{"started keeps an inner space", Op::Started, "Two Words", "3", "level_started_Two Words_3",
                  {"Analytics: level_startedTwo Words_3", "Analytics: logLevelStarted:Two Words:3"}},
        EventCase{"failed replaces nothing but spaces", Op::Failed, "TimesUp!!", "0", "level_failed_TimesUp!!_0",
                  {"Analytics: level_failed_TimesUp!!_0"}},
        EventCase{"failed joins two words", Op::Failed, "Two Words", "3", "level_failed_Two_Words_3",
                  {"Analytics: level_failed_Two_Words_3"}},
        EventCase{"failed never alters the level number", Op::Failed, "A  B", "1 2", "level_failed_A__B_1 2",
                  {"Analytics: level_failed_A__B_1 2"}},
        EventCase{"completed with a two-digit level", Op::Completed, "Success", "12", "level_completed_Success_12",
                  {"Analytics: level_completed_Success_12"}},
        EventCase{"completed joins two words", Op::Completed, "Two Words", "", "level_completed_Two_Words_",
                  {"Analytics: level_completed_Two_Words_"}},
        EventCase{"design event sent as given", Op::Design, "Mediation_Interstitial_Loaded", "",
                  "Mediation_Interstitial_Loaded", {"Analytics: Mediation_Interstitial_Loaded"}},
        EventCase{"design event spaces replaced", Op::Design, " Ad closed ", "", "_Ad_closed_",
                  {"Analytics: _Ad_closed_"}}),
    [](const ::testing::TestParamInfo<EventCase>& param) {
        std::string name = param.param.what;
        for (char& ch : name) {
            // GoogleTest wants letters, digits and underscores in these names. The cast matters
            // because isalnum is undefined for negative char values. Descriptions must still
            // differ after the replacement, since test names have to be unique.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

struct FailureCase {
    Op op;
    Failure kind;
    const char* operation;  // as named in the error line
    const char* type;       // exception type as named in the error line
};

class CustomAnalyticsFailureTest : public CustomAnalyticsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CustomAnalyticsFailureTest, LogsOnlyTheErrorLineAndTheCallerGoesOn) {
    const FailureCase& c = GetParam();
    // Just one call is made to fail, so the second event further down can show that nothing of the
    // failure lingers.
    sdk.failNextLogs(1, c.kind);
    call(c.op, "Two Words", "5");

    const std::vector<std::string> lines = infoLines(*log);
    // A single line means that the usual lines were not logged: they follow a successful send, so
    // a throw skips them. This holds for logLevelStarted too, which otherwise logs two.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], StartsWith("Analytics: Error in Analytics: "));
    EXPECT_THAT(lines[0], HasSubstr(c.type));
    EXPECT_THAT(lines[0], HasSubstr(std::string("CustomAnalytics::") + c.operation));
    // The NonStandard rows are held to the type name alone; the message is looked for only where a
    // std::runtime_error is thrown.
    if (c.kind == Failure::RuntimeError) {
        EXPECT_THAT(lines[0], HasSubstr(ScriptedAnalyticsSdk::failureMessage()));
    }
    EXPECT_TRUE(sdk.events().empty());

    // The next event goes through as usual.
    log->clear();
    CustomAnalytics::logLevelCompleted("Success", "1");
    EXPECT_THAT(sdk.events(), ElementsAre("level_completed_Success_1"));
    EXPECT_THAT(infoLines(*log), ElementsAre("Analytics: level_completed_Success_1"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CustomAnalyticsFailureTest,
    ::testing::Values(FailureCase{Op::Started, Failure::RuntimeError, "logLevelStarted", "std::runtime_error"},
                      FailureCase{Op::Failed, Failure::RuntimeError, "logLevelFailed", "std::runtime_error"},
                      FailureCase{Op::Completed, Failure::RuntimeError, "logLevelCompleted", "std::runtime_error"},
                      FailureCase{Op::Design, Failure::RuntimeError, "logDesignEvent", "std::runtime_error"},
                      FailureCase{Op::Started, Failure::NonStandard, "logLevelStarted", "SdkFault"},
                      FailureCase{Op::Design, Failure::NonStandard, "logDesignEvent", "SdkFault"}),
    [](const ::testing::TestParamInfo<FailureCase>& p) {
        // An operation can occur with both kinds of failure, so the suffix is needed to keep the
        // names unique.
        return std::string(p.param.operation) + (p.param.kind == Failure::RuntimeError ? "_RuntimeError" : "_NonStandard");
    });

TEST_F(CustomAnalyticsTest, AlwaysFailingSdkNeverStopsTheCaller) {
    sdk.failAlways();
    CustomAnalytics::logDesignEvent("Mediation_Interstitial_Requested");
    CustomAnalytics::logLevelFailed("Fail", "2");
    // logCalls() counts attempts including those that threw, so 2 shows that the second event was
    // still tried after the first had failed.
    EXPECT_EQ(sdk.logCalls(), 2);
    EXPECT_TRUE(sdk.events().empty());
    EXPECT_EQ(log->entries().size(), 2u);
}

// What the game sends for a level is what the report reads back: the level chosen, won and failed
// (a cause with spaces or underscores keeps its level), and nothing else counts as one.
TEST_F(CustomAnalyticsTest, LevelEventsReadBackAsTheySent) {
    using Kind = event_names::LevelEvent::Kind;
    CustomAnalytics::logLevelStarted(event_names::kLevelChosen, "3");
    CustomAnalytics::logLevelCompleted(event_names::kLevelWon, "3");
    // Sent as "level_failed_Times_Up_now_12". The reader has to take the level from after the last
    // underscore, which leaves "Times_Up_now" as the cause; the original space cannot be told from
    // an underscore any more.
    CustomAnalytics::logLevelFailed("Times Up_now", "12");
    // The next two have the shape of level events but must not be read as such: one is a start
    // without a level number, the other a completion whose result is not kLevelWon.
    CustomAnalytics::logLevelStarted("Play ", "");
    CustomAnalytics::logLevelCompleted("Other", "3");
    CustomAnalytics::logDesignEvent(event_names::kInterstitialLoaded);
    const std::vector<std::string>& sent = sdk.events();
    // Fatal on purpose, as the indexing below would run past the end of a shorter list.
    ASSERT_EQ(sent.size(), 6u);
    const auto chosen = event_names::readLevelEvent(sent[0]);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->kind, Kind::Chosen);
    EXPECT_EQ(chosen->level, "3");
    const auto won = event_names::readLevelEvent(sent[1]);
    ASSERT_TRUE(won);
    EXPECT_EQ(won->kind, Kind::Won);
    EXPECT_EQ(won->level, "3");
    const auto failed = event_names::readLevelEvent(sent[2]);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->kind, Kind::Failed);
    EXPECT_EQ(failed->cause, "Times_Up_now");
    EXPECT_EQ(failed->level, "12");
    EXPECT_FALSE(event_names::readLevelEvent(sent[3]));
    EXPECT_FALSE(event_names::readLevelEvent(sent[4]));
    EXPECT_FALSE(event_names::readLevelEvent(sent[5]));
    EXPECT_TRUE(event_names::isAdEvent(sent[5]));
    EXPECT_FALSE(event_names::isAdEvent(sent[0]));
}

TEST(CustomAnalyticsDefaultSdkTest, WithNoSdkInstalledEventsAreDroppedButStillLogged) {
    // The slot is shared by the whole process, so it is emptied explicitly instead of relying on
    // what an earlier test left there.
    AnalyticsSdk::install(nullptr);
    test::ScopedLogCapture log;
    CustomAnalytics::logLevelCompleted("Success", "4");
    EXPECT_THAT(infoLines(*log), ElementsAre("Analytics: level_completed_Success_4"));
}

TEST(CustomAnalyticsDefaultSdkTest, DestroyedSdkIsNoLongerReached) {
    {
        // Goes out of scope while still installed, so its destructor has to take it out of the
        // slot. There is no run in this test to do that instead.
        ScriptedAnalyticsSdk sdk;
        AnalyticsSdk::install(&sdk);
    }
    test::ScopedLogCapture log;
    CustomAnalytics::logDesignEvent("After");  // would touch freed memory if the SDK stayed installed
    EXPECT_THAT(infoLines(*log), ElementsAre("Analytics: After"));
}

}  // namespace
}  // namespace bg
