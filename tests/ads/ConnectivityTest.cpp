#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ads/CheckInternetConnectivity.h"
#include "ads/InternetChecker.h"
#include "core/SceneObject.h"
#include "support/TestRun.h"

namespace bg {
namespace {

using test::TestRun;

struct Outcome {
    int calls = 0;
    bool success = false;
    int replyMs = -2;
    double at = -1;  // real time of the callback
};

struct Checker {
    explicit Checker(TestRun& run) : run(run) {
        checker = run.world.createObject("Checker")->addComponent<CheckInternetConnectivity>();
        checker->address = "192.0.2.53";
        run.frame();  // a frame has passed, so the first pass adds a real frame time
    }
    void ask(Outcome& out) {
        checker->CheckInternetConnection([&out, this](bool success, const std::shared_ptr<Ping>& ping) {
            ++out.calls;
            out.success = success;
            out.replyMs = ping->timeMs();
            out.at = run.world.time().realTime;
        });
    }
    TestRun& run;
    CheckInternetConnectivity* checker;
};

TEST(CheckInternetConnectivity, ReplyTimeLimitIsBelow120Milliseconds) {
    struct Case {
        int pingMs;
        bool success;
    };
    for (Case c : {Case{30, true}, Case{119, true}, Case{120, false}, Case{400, false}}) {
        SCOPED_TRACE(c.pingMs);
        TestRun run;
        run.platform.setPingMs(c.pingMs);
        Checker check(run);
        Outcome out;
        check.ask(out);
        run.runFor(4);
        EXPECT_EQ(out.calls, 1);
        EXPECT_EQ(out.success, c.success);
        EXPECT_EQ(out.replyMs, c.pingMs);
        EXPECT_FALSE(check.checker->busy);
        EXPECT_EQ(check.checker->tempTime, 0.0f);
        EXPECT_EQ(run.platform.network().pingedAddresses(), std::vector<std::string>{"192.0.2.53"});
    }
}

TEST(CheckInternetConnectivity, NoReplyAtSixtyFramesPerSecondGivesUpAfterAboutThreeSeconds) {
    TestRun run;
    run.platform.setPingMs(std::nullopt);
    Checker check(run);
    Outcome out;
    const double asked = run.world.time().realTime;
    check.ask(out);
    run.runFor(2.9);
    EXPECT_EQ(out.calls, 0);
    run.runFor(0.4);
    ASSERT_EQ(out.calls, 1);
    EXPECT_FALSE(out.success);
    EXPECT_EQ(out.replyMs, -1);
    EXPECT_NEAR(out.at - asked, 3.0, 0.1);
}

TEST(CheckInternetConnectivity, AtTimeScaleZeroOnlyAReplyEndsTheCheck) {
    TestRun run;
    run.platform.setPingMs(std::nullopt);
    Checker check(run);
    run.world.setTimeScale(0);
    Outcome out;
    check.ask(out);
    run.runFor(60);
    EXPECT_EQ(out.calls, 0);
    EXPECT_TRUE(check.checker->busy);
}

TEST(CheckInternetConnectivity, AReplyOnThePassAfterTheTimeOutFailsWhateverItsTime) {
    TestRun run;
    run.platform.setPingMs(110);
    Checker check(run);
    // Passes every 0.05 s add 1/60 each: 0.04 is passed on the third pass, at 0.1 s, before the
    // reply; the fourth pass, at 0.15 s, finds the reply.
    check.checker->timeOut = 0.04f;
    Outcome out;
    check.ask(out);
    run.runFor(1);
    ASSERT_EQ(out.calls, 1);
    EXPECT_EQ(out.replyMs, 110);
    EXPECT_FALSE(out.success);
}

TEST(CheckInternetConnectivity, ASecondRequestWhileBusyIsDropped) {
    TestRun run;
    run.platform.setPingMs(50);
    Checker check(run);
    Outcome first, second;
    check.ask(first);
    check.ask(second);
    run.runFor(2);
    EXPECT_EQ(first.calls, 1);
    EXPECT_TRUE(first.success);
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(run.platform.network().pingedAddresses().size(), 1u);

    // Once the first has ended a new request runs again.
    Outcome third;
    check.ask(third);
    run.runFor(1);
    EXPECT_EQ(third.calls, 1);
}

TEST(CheckInternetConnectivity, TheFirstLiveCheckerIsTheRegisteredOne) {
    TestRun run;
    auto* first = run.world.createObject("A")->addComponent<CheckInternetConnectivity>();
    auto* second = run.world.createObject("B")->addComponent<CheckInternetConnectivity>();
    EXPECT_EQ(CheckInternetConnectivity::_instance.get(), first);
    EXPECT_FALSE(second->object().destroyRequested());
    run.world.destroy(&first->object());
    auto* third = run.world.createObject("C")->addComponent<CheckInternetConnectivity>();
    EXPECT_EQ(CheckInternetConnectivity::_instance.get(), third);
}

TEST(InternetChecker, ShowsThePanelOnlyWhileThereIsNoNetwork) {
    TestRun run;
    SceneObject* panel = run.world.createObject("NoInternetPanel");
    auto* checker = run.world.createObject("Checker")->addComponent<InternetChecker>();
    checker->internetPanel = panel;
    struct Step {
        Reachability reachability;
        bool panelShown;
    };
    for (Step s : {Step{Reachability::CarrierData, false}, Step{Reachability::NotReachable, true},
                   Step{Reachability::LocalNetwork, false}, Step{Reachability::NotReachable, true}}) {
        run.platform.setReachability(s.reachability);
        run.frame();
        EXPECT_EQ(panel->activeSelf(), s.panelShown) << toString(s.reachability);
    }
    EXPECT_EQ(InternetChecker::instance.get(), checker);
    EXPECT_TRUE(checker->object().keptAcrossLoads());
}

TEST(InternetChecker, AMissingPanelIsReportedOnce) {
    TestRun run;
    run.world.createObject("Checker")->addComponent<InternetChecker>();
    run.frames(10);
    EXPECT_EQ(run.loggedCount("internetPanel is not set"), 1);
}

}  // namespace
}  // namespace bg
