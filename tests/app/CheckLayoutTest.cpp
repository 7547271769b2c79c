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

TEST(CheckLayout, BadSizeIsRefused) {
    std::ostringstream out, err;
    EXPECT_EQ(runProgram({"check-layout", "--size", "12x9000000"}, out, err), kBadInput);
}

}  // namespace
}  // namespace bg
