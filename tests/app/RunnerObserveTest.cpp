// The runner's observing commands and switches (materials, data files, ad calls, absent events and
// log lines, log order, time scale, enabled flags), and the input a full-screen ad takes.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Program.h"
#include "app/Runner.h"
#include "app/Script.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace bg {
namespace {

using test::readText;
using Result = test::ProgramResult;
std::string source(const std::string& relative) { return test::sourcePath(relative); }

// The folder is a local that lives until the captured result is returned, so the script is still
// on disk while the program reads it. Options in extra go after the required ones.
Result run(const std::string& content, const std::string& text, std::vector<std::string> extra = {}) {
    const test::TempFolder folder("observe");
    const std::string path = folder.write("observe.script", text);
    std::vector<std::string> args{"run", "--content", source(content), "--script", path};
    args.insert(args.end(), extra.begin(), extra.end());
    return test::runProgramCaptured(args);
}

// The main menu of the menu fixture, with the baby's renderer (materials babyCloth, babySkin,
// babyEye, babyHair) and a log line the customization writes.
const std::string kMenus = "tests/menus/fixtures";
// Tests add their own lines after these, so frames in a report count from here. At 60 frames a
// second, 4.1 seconds are about 246 frames, so a line logged at frame 241 is already there for the
// failure cases to find.
const std::string kToMenu = "pref set int PolicyAccept 1\nseconds 4.1\n";

TEST(RunnerObserve, TheDocumentedExampleIsTheTestedScript) {
    const std::string doc = readText(source("docs/scripting.md"));
    // The marker takes in the opening fence and its line break, so adding its size lands on the
    // first character of the script; the copy then runs up to the closing fence.
    const std::string marker = "<!-- observed example script: tests/menus/fixtures -->\n```\n";
    const std::size_t begin = doc.find(marker);
    ASSERT_NE(begin, std::string::npos) << "docs/scripting.md lost its example of the observing commands";
    const std::size_t from = begin + marker.size();
    const std::string example = doc.substr(from, doc.find("```", from) - from);
    EXPECT_EQ(example, readText(source("tests/menus/scripts/observed.script")));
    Result r = run(kMenus, example);
    EXPECT_EQ(r.code, kPassed) << r.out << r.err;
    // The save file is printed as the customization wrote it.
    EXPECT_NE(r.out.find("  \"CurrentCloth\": 2,\n"), std::string::npos) << r.out;
}

TEST(RunnerObserve, FailuresSayWhatWasSeen) {
    struct Case {
        const char* lines;
        const char* seen;
    };
    // Pairs a last line that must fail with words its report must contain. The presses before it
    // put cloth2 on the baby, so asking for cloth3 reports cloth2. The Renderer has 4 slots, 0 to
    // 3, so slot 4 is the first out of range. The order checks fail in three ways: both texts
    // logged the wrong way round, the first missing, the second missing.
    const std::vector<Case> cases{
        {"expect material Baby/Body/Mesh 0 texture cloth3\n", "material \"babyCloth\" has the texture \"cloth2\""},
        {"expect material Baby/Body/Mesh 4 texture cloth1\n", "Baby/Body/Mesh Renderer has 4 material slots"},
        {"expect material Baby/Body 0 texture cloth1\n", "Baby/Body has no Renderer"},
        {"expect material Baby/Body/Mesh 0 colour 1 0 0 1\n", "material \"babyCloth\" has the colour 1 1 1 1"},
        {"print file Nope.json\n", "no file \"Nope.json\" in the data folder (files: "},
        {"expect no log \"this value of I\"\n", "logged at frame 241: \"this value of I is: 1\""},
        {"expect log \"this value of I is: 2\" before \"this value of I is: 1\"\n",
         "\"this value of I is: 1\" was logged at frame 241, before \"this value of I is: 2\""},
        {"expect log \"nothing like this\" before \"this value\"\n", "no log line so far contains \"nothing like this\""},
        {"expect log \"this value of I is: 1\" before \"nothing like this\"\n",
         "no log line so far contains \"nothing like this\""},
        {"disable Nowhere Renderer\n", "no object at Nowhere"},
        {"enable Baby PlayerCustomization\n", "Baby has no PlayerCustomization"},
    };
    for (const Case& c : cases) {
        // A run stops at its first failure, so each case is played in a run of its own.
        const std::string text = kToMenu + "press Canvas/PlayerPanel/Chooser/Cloth\npress Canvas/PlayerPanel/ClothList/Item2\n" + c.lines;
        Result r = run(kMenus, text);
        EXPECT_EQ(r.code, kFailed) << c.lines << r.out;
        EXPECT_NE(r.out.find(c.seen), std::string::npos) << c.lines << r.out;
    }
    // An absent-event check can fail only if the event was sent, so this case uses the ad content,
    // where one second after the call the request has gone out once.
    Result sent = run("tests/app/scripts/ads", "call Ads AdsInitilizer.CallAdsNow\nseconds 1\n"
                                               "expect no event \"Mediation_Interstitial_Requested\"\n");
    EXPECT_EQ(sent.code, kFailed) << sent.out;
    EXPECT_NE(sent.out.find(": \"Mediation_Interstitial_Requested\" was sent 1 time\n"), std::string::npos) << sent.out;
}

TEST(RunnerObserve, BadLinesAreReportedBeforeAnythingRuns) {
    const std::string text =
        "expect material Baby 0 shine 1\n"
        "expect material Baby -1 texture x\n"
        "expect material Baby 0 colour 1 0 0\n"
        "expect no events \"x\"\n"
        "expect no log unquoted\n"
        "expect log \"a\" after \"b\"\n"
        "print file ../preferences.db\n"
        "print ad calls now\n"
        "time-scale -1\n"
        "disable Baby\n";
    // The parser is called directly, with no content loaded, so these errors depend on the text
    // alone. One bad line does not end the parsing: ten lines give ten errors, numbered from 1.
    script::ParsedScript parsed = script::parseScript(text);
    std::vector<std::string> errors;
    for (const auto& e : parsed.errors) errors.push_back(std::to_string(e.line) + ": " + e.message);
    const std::string material = "expected: expect material PATH SLOT texture NAME, or expect material PATH SLOT colour R G B A";
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "1: " + material,
                          "2: expect material: SLOT is the material's index on the Renderer, 0 or more (got \"-1\")",
                          "3: " + material,
                          "4: expected: expect no event \"NAME\", or expect no log \"TEXT\"",
                          "5: expected: expect no event \"NAME\", or expect no log \"TEXT\"",
                          "6: expected: expect log \"A\" before \"B\"",
                          "7: print file: NAME is a file of the data folder, such as SavedGame.json (got \"../preferences.db\")",
                          "8: expected: print ad calls",
                          "9: time-scale: S is a number from 0 to 100 (got \"-1\")",
                          "10: expected: disable PATH TYPE",
                      }));
    // Types are checked against the registry before the run, like every line.
    Result r = run(kMenus, "frames 1\ndisable Baby Nope\nenable Baby Transform\n");
    // Bad input has its own exit code, apart from a failed expectation. The valid first line must
    // leave no echo, which shows that checking ended before anything was played.
    EXPECT_EQ(r.code, kBadInput) << r.out;
    EXPECT_NE(r.err.find(":2: error: disable: no component type is registered as \"Nope\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(":3: error: enable: Transform is not a component"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("> frames 1"), std::string::npos) << r.out;
}

// The ad fixture (tests/app/scripts/ads): its interstitial covers the screen once shown.
const std::string kAds = "tests/app/scripts/ads";
// Ends by checking that the ad is up, so a failure during this lead-in is reported at that line
// and is not taken for the refusal that the tests look for.
const std::string kInterstitialUp = "call Ads AdsInitilizer.CallAdsNow\nseconds 3.1\n"
                                    "call Ads AdsManager_ZL.CallInterstitialAd\nframes 1\nexpect ad showing interstitial\n";

TEST(RunnerObserve, AFullScreenAdTakesEveryPressKeyMoveAndSceneChange) {
    for (const char* line : {"press Canvas/Reward\n", "key back\n", "move Canvas 1 2 3\n", "scene 0\n"}) {
        Result r = run(kAds, kInterstitialUp + line);
        EXPECT_EQ(r.code, kFailed) << line << r.out;
        EXPECT_NE(r.out.find("a full-screen ad (interstitial) is on screen and takes all input"), std::string::npos)
            << line << r.out;
    }
    // Closed, the game takes input again.
    Result r = run(kAds, kInterstitialUp + "ad finish\nframes 1\npress Canvas/Reward\n");
    // The same press passes once the ad is finished and a frame has run, so the refusal above came
    // from the ad and not from the button.
    EXPECT_EQ(r.code, kPassed) << r.out;
}

TEST(RunnerObserve, AdCallsArePrintedInTheOrderTheGameMadeThem) {
    Result r = run(kAds, kInterstitialUp + "print ad calls\n");
    ASSERT_EQ(r.code, kPassed) << r.out;
    const std::string calls = r.out.substr(r.out.find("> print ad calls\n"));
    const std::vector<std::string> inOrder{"  validateIntegration\n", "  init(demo-app-key)\n", "  loadInterstitial\n",
                                           "  isInterstitialReady\n", "  showInterstitial\n"};
    std::size_t at = 0;
    for (const std::string& call : inOrder) {
        // The search goes on from the end of the last match, so a call printed too early is not
        // found; other calls may stand in between. A miss has to end the test, because adding a
        // length to npos would wrap round to a meaningless position.
        const std::size_t found = calls.find(call, at);
        ASSERT_NE(found, std::string::npos) << call << " after " << at << " in\n" << calls;
        at = found + call.size();
    }
    Result none = run(kAds, "print ad calls\n");
    EXPECT_NE(none.out.find("  (no calls)\n"), std::string::npos) << none.out;
}

}  // namespace
}  // namespace bg
