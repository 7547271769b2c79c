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

using test::fencedBlock;
using test::readText;
using Result = test::ProgramResult;
std::string source(const std::string& relative) { return test::sourcePath(relative); }

Result runAds(const std::string& scriptPath, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"run", "--content", source("tests/app/scripts/ads"), "--script", scriptPath};
    args.insert(args.end(), extra.begin(), extra.end());
    return test::runProgramCaptured(args);
}

TEST(RunnerAds, TheDocumentedAdsExampleIsTheTestedScriptAndPrintsWhatTheDocumentShows) {
    const std::string doc = readText(source("docs/scripting.md"));
    const std::string example = fencedBlock(doc, "<!-- ads example script: tests/app/scripts/ads -->");
    const std::string output = fencedBlock(doc, "<!-- ads example output -->");
    ASSERT_FALSE(example.empty()) << "docs/scripting.md lost its ads example";
    EXPECT_EQ(example, readText(source("tests/app/scripts/ads.script")));
    Result r = runAds(source("tests/app/scripts/ads.script"));
    EXPECT_EQ(r.code, kPassed) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, output);
}

TEST(RunnerAds, ARunIsReproducedBySeedWithChanceInTheNetwork) {
    std::ostringstream script;
    script << "call Ads AdsInitilizer.CallAdsNow\nseconds 1\nad fill 0.5\nad latency 0\n";
    for (int i = 0; i < 12; ++i) script << "call Ads InitializeAdNetwork.RequestBanner\nframes 1\nprint ads\n";
    const test::TempFolder folder("ads-chance");
    const std::string path = folder.write("ads-chance.script", script.str());
    Result a = runAds(path, {"--seed", "4"});
    Result b = runAds(path, {"--seed", "4"});
    Result c = runAds(path, {"--seed", "5"});
    ASSERT_EQ(a.code, kPassed) << a.out << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, c.out);
    EXPECT_NE(a.out.find("banner: none"), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("banner: hidden"), std::string::npos) << a.out;
}

TEST(RunnerAds, FailedAdExpectationsSayWhatWasSeen) {
    struct Case {
        const char* script;
        const char* seen;
    };
    const std::vector<Case> cases{
        {"expect ad showing rewarded\n", "showing: none"},
        {"expect banner 320x50 bottom\n", "the banner is none"},
        {"ad finish\n", "no ad is showing"},
        {"call Ads AdsInitilizer.CallAdsNow\nseconds 3.5\nexpect banner 720x50 top\n", "the banner is 720x50 hidden"},
    };
    for (const Case& c : cases) {
        const test::TempFolder folder("ads-fail");
        const std::string path = folder.write("ads-fail.script", c.script);
        Result r = runAds(path);
        EXPECT_EQ(r.code, kFailed) << c.script << r.out;
        EXPECT_NE(r.out.find(std::string(": ") + c.seen + "\n"), std::string::npos) << c.script << r.out;
    }
}

TEST(RunnerAds, BadAdLinesAreReportedBeforeAnythingRuns) {
    const std::string text =
        "ad\n"
        "ad fill 1.5\n"
        "ad latency -1\n"
        "ad fail-show maybe\n"
        "ad jump\n"
        "expect ad showing banner\n"
        "expect banner 320 bottom\n"
        "expect banner 320x50 left\n"
        "print ads extra\n";
    script::ParsedScript parsed = script::parseScript(text);
    std::vector<std::string> errors;
    for (const auto& e : parsed.errors) errors.push_back(std::to_string(e.line) + ": " + e.message);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "1: expected: ad finish|leave|fill P|latency S|fail-show on|off",
                          "2: ad fill: P is a number from 0 to 1",
                          "3: ad latency: S is a number of seconds, 0 or more",
                          "4: expected: ad fail-show on|off",
                          "5: expected: ad finish|leave|fill P|latency S|fail-show on|off",
                          "6: expected: expect ad showing interstitial|rewarded|none",
                          "7: expect banner: \"320\" is not a size such as 320x50",
                          "8: expected: expect banner WxH top|bottom|hidden, or expect banner none",
                          "9: expected: print prefs|log|scene|events|settings|ads, or print field PATH TYPE.FIELD",
                      }));
    const std::string good = "ad finish\nad leave\nad fill 0.25\nad latency 2\nad fail-show on\n"
                             "expect ad showing none\nexpect banner none\nexpect banner 1080x50 top\nprint ads\n";
    EXPECT_TRUE(script::parseScript(good).ok());
}

}  // namespace
}  // namespace bg
