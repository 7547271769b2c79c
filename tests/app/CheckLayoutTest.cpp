// `babygame check-layout` on a small fixture with one fault of each kind: each is named, and the
// run exits 2. (The shipped content passing silently is the CTest test Game.CheckLayout.)
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/CheckLayout.h"
#include "app/Program.h"
#include "app/Runner.h"

namespace bg {
namespace {

const std::string kSource = BABYGAME_SOURCE_DIR;

// Two buttons that overlap, a title too long for its box, and a button on a canvas that no safe
// area keeps clear of the banner.
TEST(CheckLayout, FixtureFaultsAreEachNamedAndExitTwo) {
    std::ostringstream out, err;
    EXPECT_EQ(runProgram({"check-layout", kSource + "/tests/app/layout-fixture", "--size", "1920x1080", "--size", "2340x1080"},
                         out, err),
              kBadInput);
    const std::string text = out.str();
    for (const char* expected :
         {"scenes/broken.json: Canvas/Shop: overlaps Canvas/Play, a widget of the same layer (at 1920x1080, 1920x1080 "
          "banner, 2340x1080, 2340x1080 banner)\n",
          "scenes/broken.json: Canvas/Title: the text \"A title far too long for its little box\" does not fit",
          "scenes/broken.json: Hud/Exit: under the banner strip (at 1920x1080 banner, 2340x1080 banner)\n"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin:\n" << text;
    EXPECT_EQ(text.find("Canvas/Play:"), std::string::npos) << "the first of two overlapping widgets is not named twice";
}

// "Score" fits its box at the authored size and at 125 %, not at 150 %: each text size is laid out
// on its own, and only the one that breaks is named.
TEST(CheckLayout, EachTextSizeIsCheckedAndNamed) {
    const std::string fixture = kSource + "/tests/app/layout-fixture";
    std::ostringstream plain, all, err;
    runProgram({"check-layout", fixture, "--size", "1920x1080"}, plain, err);
    EXPECT_EQ(plain.str().find("Canvas/Score"), std::string::npos) << plain.str();
    EXPECT_EQ(runProgram({"check-layout", fixture, "--size", "1920x1080", "--text-scale", "all"}, all, err), kBadInput);
    EXPECT_NE(all.str().find("scenes/broken.json: Canvas/Score: the text \"Score\" does not fit its rectangle at its "
                             "drawn size (at 1920x1080 text 150 %, 1920x1080 banner text 150 %)\n"),
              std::string::npos)
        << all.str();
    std::ostringstream bad;
    EXPECT_EQ(runProgram({"check-layout", fixture, "--text-scale", "3"}, bad, err), kBadInput);
}

TEST(CheckLayout, BadSizeIsRefused) {
    std::ostringstream out, err;
    EXPECT_EQ(runProgram({"check-layout", "--size", "12x9000000"}, out, err), kBadInput);
}

}  // namespace
}  // namespace bg
