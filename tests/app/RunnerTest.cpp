/*
 * Plays short scripts through the program's command line and checks the exit code, the printed
 * transcript and the error text. The runs happen inside the test process, so a component type
 * registered here can be used by the test content, and a static it fills can be read after the
 * run. Most tests go through one helper that writes the script to a temporary folder, runs it and
 * takes the folder's path out of the output. The checks lean on two kinds of failure: input
 * refused before anything runs, and a line that fails while the script is playing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "app/Runner.h"
#include "core/base/DataFolder.h"
#include "core/base/Files.h"
#include "core/Input.h"
#include "core/base/Log.h"
#include "core/base/Random.h"
#include "core/content/Reflect.h"
#include "core/Services.h"
#include "core/models/Tween.h"
#include "core/World.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace bg {
namespace {

// A component of the test content only: reports what the runner set up, and lets scripts quit,
// draw random numbers, raise a fault and ping.
class RunnerProbe : public Component {
public:
    // Empty until a script calls the ping operation; update() then asks it every frame whether the
    // answer has come.
    std::shared_ptr<Ping> ping;
    // Keeps a finished ping from being logged again in every later frame. Nothing sets it back, so
    // one probe reports one answer.
    bool pingReported = false;
    // Static, so that a test can still read the real path when the run and its components are
    // gone. The next call of the folder operation overwrites it.
    static inline std::string dataFolder;

    // Logs the frame in which the back key is seen, which lets a test check that a press lasts for
    // a single frame. The ping test relies on the same polling to learn in which frame an answer
    // arrives.
    void update() override {
        if (Input::backPressed()) Log::info("probe: back key in frame " + std::to_string(world().time().frameCount));
        if (ping && ping->isDone() && !pingReported) {
            pingReported = true;
            Log::info("probe: ping answered in " + std::to_string(ping->timeMs()) + " ms");
        }
    }

    // The names given here are what scripts write after "RunnerProbe.", and the parameter types
    // are what script arguments are checked against. The test of bad lines expects the operations
    // listed in this order, so adding, renaming or moving one changes the message it compares.
    static void describe(TypeBuilder<RunnerProbe>& t) {
        t.op("say", [](RunnerProbe&, std::string s) { Log::info("probe: " + s); });
        t.op("quit", [](RunnerProbe&) { Services::application().quit(); });
        // The range is wide so that two seeds are unlikely to roll the same number; the test of
        // seeds needs their outputs to differ.
        t.op("roll", [](RunnerProbe&) { Log::info("probe: rolled " + std::to_string(Random::range(0, 1000000))); });
        t.op("fault", [](RunnerProbe&) { raiseFault("probe fault"); });
        t.op("point", [](RunnerProbe&, Weak<SceneObject> at) { Log::info("probe: pointed at " + at->path()); });
        // Moves the probe's object to local x 10 within one second and logs where it stopped. The
        // cast drops the fraction, so a tween that ended short at 9.9 would log 9 and fail the
        // expectation of 10. The callback holds the probe by reference, so the probe must still
        // exist when the tween completes.
        t.op("slide", [](RunnerProbe& p) {
            Tweens::moveLocalX(p.object(), 10.0f, 1.0).onComplete([&p] {
                Log::info("probe: slid to x " + std::to_string(static_cast<int>(p.object().transform().localPosition.x)));
            });
        });
        t.op("ping", [](RunnerProbe& p) { p.ping = Services::network().ping("127.0.0.1"); });
        // Keeps the real path for the test and logs it as well: the transcript shows the scratch
        // folder as <data>, so the path cannot be read back from there.
        t.op("folder", [](RunnerProbe&) {
            dataFolder = DataFolder::path();
            Log::info("probe: data in " + dataFolder);
        });
        // Puts the values of several services into one log line. The safe area is given in floats,
        // cut to whole numbers here (44.7 becomes 44) so that the line has no decimals.
        t.op("report", [](RunnerProbe&) {
            ScreenRect safe = Services::screen().safeArea();
            auto n = [](float f) { return std::to_string(static_cast<int>(f)); };
            Log::info("probe: memory " + std::to_string(Services::device().systemMemoryMB()) + " screen " +
                      std::to_string(Services::screen().width()) + "x" + std::to_string(Services::screen().height()) +
                      " safe " + n(safe.x) + " " + n(safe.y) + " " + n(safe.width) + " " + n(safe.height) +
                      " network " + std::string(toString(Services::network().reachability())));
        });
    }
};

// The initializer registers the type while the program's statics are set up, before a test loads
// content that names it. The comma expression is there to give the call a value to store.
const bool probeRegistered = (registerType<RunnerProbe>("RunnerProbe"), true);

using test::fencedBlock;
using test::readText;
using Result = test::ProgramResult;
std::string source(const std::string& relative) { return test::sourcePath(relative); }
std::string fixture(const std::string& name) { return source("tests/app/scripts/" + name); }
Result run(const std::vector<std::string>& args) { return test::runProgramCaptured(args); }

// After a removal the search starts again at the same position, where the following text has moved
// up, so repeats that touch are removed too: taking "ab" out of "ababc" leaves "c". The part must
// not be empty, since an empty text is found at every position and the loop would not end.
void erase(std::string& text, const std::string& part) {
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

// Runs `script` (written as t.script) against the test content. Reports name the script by the
// path given; the folder part is taken out here so that expectations read "t.script:3".
Result runText(const std::string& script, std::vector<std::string> extra = {}) {
    const test::TempFolder dir("runner-test");
    std::string path = dir.write("t.script", script);
    std::vector<std::string> args{"run", "--content", fixture("content"), "--script", path};
    args.insert(args.end(), extra.begin(), extra.end());
    Result r = run(args);
    // The slash goes with the folder, which leaves "t.script:3" with nothing in front. It also
    // lets the output of two runs be compared byte for byte, whatever their folders are called.
    erase(r.out, dir.path() + "/");
    erase(r.err, dir.path() + "/");
    return r;
}

TEST(Runner, PassingScriptPrintsTheExpectedTranscript) {
    Result r = run({"run", "--content", fixture("content"), "--script", fixture("pass.script")});
    EXPECT_EQ(r.code, kPassed) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    // With the variable set, the output is first written over the expected file, so the comparison
    // below passes and the new transcript is recorded. The stream is a temporary that closes at
    // the end of this statement, before the file is read back. Binary mode keeps line breaks as
    // they are.
    if (std::getenv("BABYGAME_UPDATE_GOLDEN")) std::ofstream(fixture("pass.expected"), std::ios::binary) << r.out;
    EXPECT_EQ(r.out, readText(fixture("pass.expected")));
}

// The runner gives its world a tween driver: a one-second tween started by a call ends in about
// a second of frames.
TEST(Runner, TweensRunOnTheRunnersWorld) {
    // At 60 frames a second this waits 54 frames, too few for a tween of one second, so the log
    // line must still be missing. The second script waits 66 frames and must find it.
    Result r = runText("call Probe RunnerProbe.slide\nseconds 0.9\nexpect log \"probe: slid\"\n");
    EXPECT_EQ(r.code, kFailed) << r.out << r.err;
    r = runText("call Probe RunnerProbe.slide\nseconds 1.1\nexpect log \"probe: slid to x 10\"\n");
    EXPECT_EQ(r.code, kPassed) << r.out << r.err;
}

// An @PATH argument reaches the operation as the object; a missing one fails the line.
TEST(Runner, CallPassesAnObjectGivenByPath) {
    Result r = runText("call Probe RunnerProbe.point @Canvas/Title\nexpect log \"probe: pointed at Canvas/Title\"\n");
    EXPECT_EQ(r.code, kPassed) << r.out << r.err;
    r = runText("call Probe RunnerProbe.point @Canvas/Nope\n");
    EXPECT_EQ(r.code, kFailed) << r.out << r.err;
    EXPECT_NE(r.out.find("no object at Canvas/Nope"), std::string::npos) << r.out;
    // A wrong argument type is known from the registered operation, so it is refused as bad input
    // before the run. Whether an object exists at a path is found out while playing, so the
    // missing object above is a failed line instead.
    r = runText("call Probe RunnerProbe.say @Canvas/Title\n");
    EXPECT_EQ(r.code, kBadInput);
    EXPECT_NE(r.err.find("RunnerProbe.say takes a string, not an object"), std::string::npos) << r.err;
}

// Transforms are read through the pseudo-type Transform: world and local values, quaternions in
// either sign, a failure with the value seen, and unknown fields refused before anything runs.
TEST(Runner, TransformFieldsReadWorldAndLocalValues) {
    // The move command sets world positions: with Canvas at x 1 and the title at world x 3, the
    // local x is 3 - 1 = 2, while y and z stay 2 and 1. The negated quaternion 0 0 0 -1 stands for
    // the same rotation as 0 0 0 1, so both forms must match.
    Result r = runText(
        "move Canvas 1 0 0\n"
        "move Canvas/Title 3 2 1\n"
        "expect field Canvas/Title Transform.position 3 2 1\n"
        "expect field Canvas/Title Transform.localPosition 2 2 1\n"
        "expect field Canvas/Title Transform.localScale 1 1 1\n"
        "expect field Canvas/Title Transform.rotation 0 0 0 1\n"
        "expect field Canvas/Title Transform.localRotation -0 -0 -0 -1\n"
        "print field Canvas/Title Transform.localPosition\n");
    EXPECT_EQ(r.code, kPassed) << r.out << r.err;
    EXPECT_NE(r.out.find("Canvas/Title Transform.localPosition = [2.0,2.0,1.0]"), std::string::npos) << r.out;

    r = runText("expect field Canvas/Title Transform.localScale 0 0 0\n");
    EXPECT_EQ(r.code, kFailed) << r.out << r.err;
    EXPECT_NE(r.out.find("t.script:1: failed: expect field Canvas/Title Transform.localScale 0 0 0: saw [1.0,1.0,1.0]"),
              std::string::npos) << r.out;
    r = runText("expect field Canvas/Nope Transform.position 0 0 0\n");
    EXPECT_EQ(r.code, kFailed) << r.out << r.err;
    EXPECT_NE(r.out.find("no object at Canvas/Nope"), std::string::npos) << r.out;

    // The first line is valid and would be echoed if it ran, so the empty output shows that both
    // later lines were refused beforehand.
    r = runText("frames 1\nexpect field Canvas Transform.size 1\nexpect enabled Canvas Transform\n");
    EXPECT_EQ(r.code, kBadInput);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("t.script:2: error: Transform has no field \"size\" (fields: position, "
                         "localPosition, rotation, localRotation, localScale)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("t.script:3: error: Transform is not a component and has no enabled flag"),
              std::string::npos) << r.err;
}

TEST(Runner, StopsAtTheFirstFailedExpectationWithFileLineAndWhatWasSeen) {
    struct Case {
        std::string script;
        int line;
        std::string seen;
    };
    const std::vector<Case> cases = {
        {"frames 1\nexpect text Canvas/Title \"Bye\"", 2, "saw \"Hello\""},
        {"expect active Canvas/Hidden/Deep", 1, "Canvas/Hidden/Deep is inactive (Canvas/Hidden is inactive)"},
        {"expect inactive Canvas/Title", 1, "Canvas/Title is active"},
        {"# c\n\nexpect active Canvas/Nope", 3, "no object at Canvas/Nope"},
        {"press Canvas/Locked", 1, "the button cannot be pressed: it is not interactable"},
        {"press Canvas/Hidden/Deep", 1,
         "the button cannot be pressed: Canvas/Hidden/Deep is inactive (Canvas/Hidden is inactive)"},
        {"press Canvas/Title", 1, "Canvas/Title has no Button"},
        {"expect fill Canvas/Ring 0.5", 1, "saw 0.25"},
        {"expect text Canvas/Ring \"x\"", 1, "Canvas/Ring has no TextLabel"},
        {"pref expect int K 1", 1, "K is not set"},
        {"pref set float K 0.5\npref expect int K 0", 2, "K holds float 0.5"},
        {"pref set int K 3\npref expect int K 4", 2, "K is 3"},
        {"pref set string K \"a\"\npref delete K\npref expect string K \"a\"", 3, "K is not set"},
        {"expect log \"never said\"", 1, "no log line so far contains \"never said\""},
        {"expect event \"level_started_Play _\"", 1, "events so far: none"},
        {"call Analytics AnalyticsGameFunctions.Playbtn_Mainmenu\nexpect event \"level_started_Play\"", 2,
         "events so far: \"level_started_Play _\""},
        {"call Canvas/Title Button.click", 1, "Canvas/Title has no Button"},
        {"expect sound \"click\"", 1, "clips played so far: none"},
        {"call Probe RunnerProbe.quit\nframes 1", 1, "the game quit at frame 0; 2 later commands were not run"},
        {"frames 3\nscene First\nexpect text Canvas/Title \"Clicked\"", 3, "saw \"Hello\""},
    };
    for (const Case& c : cases) {
        // The added print line is a marker: if its echo appears, the script went on after the
        // failure. The break in front of it is needed because the case scripts do not end with
        // one.
        Result r = runText(c.script + "\nprint prefs\n");
        EXPECT_EQ(r.code, kFailed) << c.script << "\n" << r.out << r.err;
        std::string want = "t.script:" + std::to_string(c.line) + ": failed: ";
        std::size_t at = r.out.find(want);
        ASSERT_NE(at, std::string::npos) << c.script << "\n" << r.out;
        // The search starts at the failure found above, so the same words earlier in the
        // transcript do not count. The line break after the text requires the report to end there.
        EXPECT_NE(r.out.find(": " + c.seen + "\n", at), std::string::npos) << c.script << "\n" << r.out;
        EXPECT_EQ(r.out.find("> print prefs"), std::string::npos) << "ran past the failure: " << r.out;
    }
}

TEST(Runner, ReportsEveryBadLineBeforeRunningAnything) {
    Result r = runText(
        "frames 1\n"
        "jump 3\n"
        "call Probe Nope.say \"x\"\n"
        "call Probe RunnerProbe.shout\n"
        "call Probe RunnerProbe.say 3\n"
        "scene 7\n"
        "scene Missing\n"
        "expect text Canvas/Title unquoted\n"
        "scene Second\n");
    EXPECT_EQ(r.code, kBadInput);
    EXPECT_EQ(r.out, "");  // nothing ran
    // These are full messages with the lists of commands and operations in them, so a new script
    // command or probe operation has to be added here too.
    const std::vector<std::string> want = {
        "t.script:2: error: unknown command \"jump\" (commands: frames, seconds, press, call, key, scene, pref, "
        "device, screen, safe-area, network, ping, expect, print, move, ad, clock, platform, frame-time, time-scale, disable, enable)",
        "t.script:3: error: call: no component type is registered as \"Nope\"",
        "t.script:4: error: call: RunnerProbe has no operation \"shout\" (operations: say, quit, roll, fault, point, slide, ping, folder, report)",
        "t.script:5: error: call: RunnerProbe.say takes a string, not an int",
        "t.script:6: error: scene: there is no scene 7 (the build list has 2)",
        "t.script:7: error: scene: no scene in the build list is named \"Missing\"",
        "t.script:8: error: expected: expect text PATH \"TEXT\"",
    };
    std::string expected;
    for (const auto& line : want) expected += line + "\n";
    // Comparing the whole error text checks the order of the messages and that nothing else was
    // written.
    EXPECT_EQ(r.err, expected);
}

TEST(Runner, ContentProblemsAndBadOptionsExitWithTwo) {
    const test::TempFolder content("runner-test");
    // A build list that is sound in itself but leads to a scene with an unregistered component
    // type. The error has to name the scene file, the object and the component's index, so that
    // the place can be found from the message alone.
    content.write("build.json", R"({"scenes": [{"name": "Broken", "file": "broken.json"}]})");
    content.write("broken.json", R"({"format": 1, "objects": [{"name": "Box", "components": [{"type": "NoSuchType"}]}]})");
    const test::TempFolder dir("runner-test");
    std::string script = dir.write("ok.script", "frames 1\n");

    Result broken = run({"run", "--content", content.path(), "--script", script});
    EXPECT_EQ(broken.code, kBadInput);
    EXPECT_NE(broken.err.find("broken.json: Box: components[0]: unknown component type \"NoSuchType\""),
              std::string::npos)
        << broken.err;
    EXPECT_EQ(broken.out, "");

    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Some numbers sit just past a limit. Scenes count from 0, so with 2 scenes the index 2 is one
    // too many. The seed 18446744073709551616 is 2 to the power of 64, one more than an unsigned
    // 64-bit number holds. A wait of 100000 seconds is 6000000 frames at 60 a second and would
    // stay below 10000000; the tiny frame time turns it into 100000000000.
    const std::vector<Case> cases = {
        {{"run", "--content", dir.path() + "/none", "--script", script}, "none: no such content folder (a content folder holds build.json"},
        {{"run", "--content", script, "--script", script}, "a file, not a content folder"},
        {{"run", "--content", fixture("content"), "--script", script, "--data-dir", script},
         "cannot be made: it is a file, not a folder"},
        {{"run", "--content", fixture("content"), "--script", script, "--data-dir", script + "/data"},
         "cannot be made: " + script + " is a file, not a folder"},
        {{"run", "--content", fixture("content"), "--script", dir.path() + "/none.script"}, "cannot read the script"},
        {{"run", "--content", fixture("content"), "--script", script, "--scene", "2"},
         "--scene 2: the build list has 2 scenes"},
        {{"run", "--content", fixture("content"), "--script", script, "--frame-time", "0"}, "--frame-time"},
        {{"run", "--content", fixture("content"), "--script", dir.write("long.script", "frames 1\nseconds 100000\n"),
          "--frame-time", "0.000001"},
         "long.script:2: error: seconds: 100000 at a frame time of 1e-06 is more than 10000000 frames"},
        {{"run", "--content", fixture("content"), "--script", script, "--seed", "-1"}, "whole number"},
        {{"run", "--content", fixture("content"), "--script", script, "--seed", "18446744073709551616"}, "whole number"},
        {{"run", "--script", script}, "--content is required"},
#ifdef BABYGAME_HAS_DESKTOP
        // No arguments play in a window (tests/platform/desktop); an unknown job is still refused.
        {{"fly"}, "The following argument was not expected: fly"},
#else
        {{}, "A subcommand is required"},
        {{"fly"}, "A subcommand is required"},
#endif
    };
    for (const Case& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.code, kBadInput) << c.message << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_EQ(run({"--help"}).code, 0);
}

TEST(Runner, SameScriptAndSeedGiveByteIdenticalOutput) {
    // Rolls before and after some frames, so that the generator's later state is compared as well
    // as its first number.
    const std::string script = "call Probe RunnerProbe.roll\nframes 5\ncall Probe RunnerProbe.roll\nprint log\n";
    Result a = runText(script, {"--seed", "7"});
    Result b = runText(script, {"--seed", "7"});
    Result c = runText(script, {"--seed", "8"});
    ASSERT_EQ(a.code, kPassed) << a.out << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, c.out);

    // Both demos run in one process, so state left behind by the first would show up as a
    // difference in the second.
    Result demo1 = run({"demo"});
    Result demo2 = run({"demo"});
    EXPECT_EQ(demo1.code, kPassed) << demo1.out << demo1.err;
    EXPECT_EQ(demo1.out, demo2.out);
    EXPECT_EQ(demo1.err, demo2.err);
}

TEST(Runner, FramesSecondsAndTheBackKeyFollowTheFrameClock) {
    // At 0.1 seconds a frame, one second is 10 frames, so the key is pressed at frame 10 and the
    // probe sees it in frame 11, but no longer in frame 12. Three more frames make 13, and
    // "seconds 0" adds none though it counts as a command: 4 commands, 13 frames.
    Result r = runText("seconds 1\nkey back\nframes 3\nseconds 0\n", {"--frame-time", "0.1"});
    ASSERT_EQ(r.code, kPassed) << r.out << r.err;
    EXPECT_NE(r.out.find("[10] > key back\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[11] INFO probe: back key in frame 11\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("back key in frame 12"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[13] script passed: 4 commands, 13 frames\n"), std::string::npos) << r.out;
}

// The local clock runs with the run's time and moves with `clock advance`; `print clock` reads it.
TEST(Runner, PrintClockShowsTheLocalClockAsTheGameReadsIt) {
    // The wait of 1.5 seconds is 90 frames, and the clock shows 12:00:01 because the half second
    // is not printed. The advance is in minutes and may be negative: 90 minutes back from 12:00:01
    // is 10:30:01. It runs no frames, so the count in brackets stays at 90.
    Result r = runText("print clock\nseconds 1.5\nprint clock\nclock advance -90\nprint clock\n");
    ASSERT_EQ(r.code, kPassed) << r.out << r.err;
    EXPECT_NE(r.out.find("[0] > print clock\n  2024-01-01 12:00:00\n[0] > seconds 1.5\n[90] > print clock\n"
                         "  2024-01-01 12:00:01\n[90] > clock advance -90\n[90] > print clock\n  2024-01-01 10:30:01\n"),
              std::string::npos)
        << r.out;
}

TEST(Runner, PingsAnswerAfterTheirLatencyOrNever) {
    // Frames of 40 ms put the answer between two of them: 40 ms have passed after the first frame,
    // 80 after the second, so a ping of 50 is answered in frame 2. The time reported is the
    // latency of 50, not the 80 that have gone by.
    Result answered = runText("ping 50\ncall Probe RunnerProbe.ping\nframes 2\nexpect log \"probe: ping answered\"\n",
                              {"--frame-time", "0.04"});
    EXPECT_EQ(answered.code, kPassed) << answered.out;
    EXPECT_NE(answered.out.find("[2] INFO probe: ping answered in 50 ms"), std::string::npos) << answered.out;

    // With "none" no answer may come, even after two seconds, so the expectation has to fail.
    Result silent = runText("ping none\ncall Probe RunnerProbe.ping\nseconds 2\nexpect log \"probe: ping answered\"\n");
    EXPECT_EQ(silent.code, kFailed) << silent.out;
}

TEST(Runner, AFaultInACalledOperationIsLoggedAndTheScriptGoesOn) {
    // The second line runs and finds the fault in the log, so the fault neither ended the script
    // nor changed its exit code.
    Result r = runText("call Probe RunnerProbe.fault\nexpect log \"probe fault\"\n");
    EXPECT_EQ(r.code, kPassed) << r.out;
    EXPECT_NE(r.out.find("[0] ERROR Fault in Probe (RunnerProbe).fault: probe fault"), std::string::npos) << r.out;
}

TEST(Runner, DataFolderKeepsPreferencesAndAnalyticsBetweenRuns) {
    const test::TempFolder data("runner-test");
    Result first = runText("pref set int Coins 5\ncall Analytics AnalyticsGameFunctions.Playbtn_Mainmenu\n",
                           {"--data-dir", data.path()});
    ASSERT_EQ(first.code, kPassed) << first.out << first.err;
    Result second = runText("pref expect int Coins 5\nexpect event \"level_started_Play _\"\n",
                            {"--data-dir", data.path()});
    EXPECT_EQ(second.code, kFailed) << "events are per run: " << second.out;
    EXPECT_NE(second.out.find("t.script:2: failed"), std::string::npos) << second.out;
    EXPECT_TRUE(fileExists(joinPath(data.path(), kPreferenceFileName)));
    std::string events = readText(joinPath(data.path(), "analytics.jsonl"));
    EXPECT_NE(events.find("\"event\":\"level_started_Play _\""), std::string::npos) << events;

    // Without a data folder nothing is kept, and the temporary folder is neither printed nor left.
    Result scratch = runText("pref set int Coins 5\ncall Probe RunnerProbe.folder\n");
    ASSERT_EQ(scratch.code, kPassed) << scratch.out;
    EXPECT_NE(scratch.out.find("[0] INFO probe: data in <data>\n"), std::string::npos) << scratch.out;
    // Guards the next check: had the operation not run, the path would be empty, no such folder
    // would exist, and the check would pass without showing anything.
    ASSERT_FALSE(RunnerProbe::dataFolder.empty());
    EXPECT_FALSE(std::filesystem::exists(RunnerProbe::dataFolder)) << RunnerProbe::dataFolder;
    EXPECT_EQ(runText("pref expect int Coins 5\n").code, kFailed);
}

// A data folder whose preference database cannot be opened (here a folder stands where the file
// goes; permissions do not stop root): the game keeps preferences in memory and logs each failed
// write, and the run fails at the first, naming the key and why.
TEST(Runner, APreferenceWriteThatFailsFailsTheRun) {
    const test::TempFolder data("runner-test");
    // The folder has to be in place under the database's name before the run starts, so that
    // opening the database fails.
    std::filesystem::create_directories(joinPath(data.path(), kPreferenceFileName));
    Result r = runText("frames 1\npref set int Coins 5\npref expect int Coins 5\n",
                       {"--data-dir", data.path()});
    EXPECT_EQ(r.code, kFailed) << r.out;
    const std::string failed = "t.script:2: failed: pref set int Coins 5: preference \"Coins\" was not saved (\"" +
                               joinPath(data.path(), kPreferenceFileName) + "\" is not in use: ";
    EXPECT_NE(r.out.find(failed), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("script passed"), std::string::npos) << r.out;
    // The value is held in memory, so this later expectation could have passed; the run must end
    // because of the failed write and not because of a wrong value.
    EXPECT_EQ(r.out.find("> pref expect int Coins 5"), std::string::npos) << "the run stops there: " << r.out;
}

// A folder where a file belongs is said as such, each in its own words: not "missing", not
// skipped, not a read failure without a reason.
TEST(Runner, AFolderGivenAsASceneTheAssetLibraryOrTheScriptIsSaidToBeOne) {
    struct Case {
        const char* what;
        const char* folder;  // made inside a copy of the test content, in place of that file
        bool asScript;
        std::string message;
    };
    // For the script the loop replaces the file written beside the content; for the others it
    // replaces the named file inside the copied content.
    const Case cases[] = {
        {"scene file", "scenes/second.json", false, "build.json: scenes[1].file: \"scenes/second.json\" is a folder, not a scene file"},
        {"asset library", "assets.json", false, "assets.json: is a folder, not the asset library's file"},
        {"build list", "build.json", false, "build.json: is a folder in the content folder"},
        {"script", "t.script", true, "is a folder, not a play script"},
    };
    for (const Case& c : cases) {
        const test::TempFolder dir("runner-test");
        const std::string content = joinPath(dir.path(), "content");
        // Works on a copy because the next steps delete a file, and the fixture is shared with the
        // other tests. The file has to be removed before the folder is made, since a folder cannot
        // be created where a file still stands.
        std::filesystem::copy(fixture("content"), content, std::filesystem::copy_options::recursive);
        std::string script = dir.write("t.script", "frames 1\n");
        const std::string target = c.asScript ? script : joinPath(content, c.folder);
        std::filesystem::remove(target);
        std::filesystem::create_directory(target);
        Result r = run({"run", "--content", content, "--script", script});
        EXPECT_EQ(r.code, kBadInput) << c.what << ": " << r.out << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    }
    // A script that does not exist gets different words from one that is a folder.
    Result missing = run({"run", "--content", fixture("content"), "--script", fixture("no-such.script")});
    EXPECT_NE(missing.err.find("cannot read the script " + fixture("no-such.script") + ": there is no such file"),
              std::string::npos)
        << missing.err;
}

// Two siblings with one name make a path ambiguous: the runner says so once per path, and still
// takes the first that matches (what it always did). A unique path says nothing.
TEST(Runner, APathThroughSiblingsThatShareANameIsWarnedAboutOnce) {
    const test::TempFolder dir("runner-test");
    dir.write("content/build.json", R"({"scenes": [{"name": "Only", "file": "scenes/only.json"}]})");
    // The first Twin has the Leaf and the second has no children, so a passing path to Leaf shows
    // that the first match was taken. Single has no sibling of its name and must cause no warning.
    dir.write("content/scenes/only.json", R"({"objects": [{"name": "Root", "children": [
        {"name": "Twin", "children": [{"name": "Leaf"}]}, {"name": "Twin"}, {"name": "Single"}]}]})");
    // The first path is used twice to check that it is warned about once. Root/Twin meets the same
    // pair of siblings but is another path, so it gets a warning of its own.
    std::string script = dir.write("t.script", "expect active Root/Twin/Leaf\nexpect active Root/Twin/Leaf\n"
                                               "expect active Root/Twin\nexpect active Root/Single\n");
    Result r = run({"run", "--content", joinPath(dir.path(), "content"), "--script", script});
    ASSERT_EQ(r.code, kPassed) << r.out << r.err;
    const std::string leaf = "WARNING the path \"Root/Twin/Leaf\" is ambiguous: 2 objects named \"Twin\" under \"Root\"";
    std::size_t first = r.out.find(leaf);
    EXPECT_NE(first, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(leaf, first + 1), std::string::npos) << "once per path: " << r.out;
    EXPECT_NE(r.out.find("WARNING the path \"Root/Twin\" is ambiguous"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\"Root/Single\" is ambiguous"), std::string::npos) << r.out;
}

TEST(Runner, TheDocumentedExampleRunsAndPrintsWhatTheDocumentShows) {
    std::string doc = readText(source("docs/scripting.md"));
    std::string example = fencedBlock(doc, "<!-- example script: content/demo -->");
    std::string output = fencedBlock(doc, "<!-- example output -->");
    // Stops with a clear message if a marker or its block has gone from the document; otherwise an
    // empty script would be played and the comparison would fail for a less obvious reason.
    ASSERT_FALSE(example.empty()) << "docs/scripting.md lost its example";
    ASSERT_FALSE(output.empty()) << "docs/scripting.md lost the example's output";
    const test::TempFolder dir("runner-test");
    std::string script = dir.write("example.script", example);
    Result r = run({"run", "--content", source("content/demo"), "--script", script});
    EXPECT_EQ(r.code, kPassed) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    // The whole transcript must match the document, frame numbers included. The script lies in a
    // temporary folder and nothing is taken out of the output here, so a passing run must not
    // print the script's path.
    EXPECT_EQ(r.out, output);
}

}  // namespace
}  // namespace bg
