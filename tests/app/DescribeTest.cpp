#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/Program.h"
#include "app/Runner.h"

namespace bg {
namespace {

struct Output {
    int code;
    std::string out, err;
};

Output describe(std::vector<std::string> args) {
    args.insert(args.begin(), "describe");
    std::ostringstream out, err;
    int code = runProgram(args, out, err);
    return {code, out.str(), err.str()};
}

TEST(Describe, OneComponentShowsEachFieldsKindAndDefaultAndEachOperationsArgument) {
    Output image = describe({"Image"});
    ASSERT_EQ(image.code, kPassed) << image.err;
    EXPECT_EQ(image.out.rfind("Image (component)\n", 0), 0u) << image.out;
    // A new Image: white, filled whole, no fill method; its enum lists the names a scene may give.
    EXPECT_NE(image.out.find("color       color"), std::string::npos) << image.out;
    EXPECT_NE(image.out.find("[1, 1, 1, 1]\n"), std::string::npos) << image.out;
    EXPECT_NE(image.out.find("fillMethod  enum of None, Horizontal, Vertical, Radial  \"None\"\n"), std::string::npos)
        << image.out;
    EXPECT_NE(image.out.find("    setFillAmount(float)\n"), std::string::npos) << image.out;

    // Overloads are listed once per argument kind.
    Output sound = describe({"SoundManager"});
    EXPECT_NE(sound.out.find("    playMainMenuSounds()\n    playMainMenuSounds(float)\n"), std::string::npos) << sound.out;
}

TEST(Describe, RecordTypesReachedThroughFieldsAreDescribedWithTheirDefaults) {
    Output reward = describe({"UserReward", "--markdown"});
    ASSERT_EQ(reward.code, kPassed) << reward.err;
    EXPECT_NE(reward.out.find("### UserReward\n\nA record.\n"), std::string::npos) << reward.out;
    EXPECT_NE(reward.out.find("| `Amount` | int | `0` |\n"), std::string::npos) << reward.out;
}

TEST(Describe, AnUnknownTypeIsBadInputNamingTheClosestRegisteredOnes) {
    Output wrong = describe({"SoundManagr"});
    EXPECT_EQ(wrong.code, kBadInput);
    EXPECT_TRUE(wrong.out.empty()) << wrong.out;
    EXPECT_EQ(wrong.err, "error: no component or record type \"SoundManagr\" is registered (closest: SoundManager)\n");
}

TEST(Describe, TheWholeReferenceListsComponentsThenRecords) {
    Output all = describe({"--markdown"});
    ASSERT_EQ(all.code, kPassed) << all.err;
    std::size_t components = all.out.find("\n## Components\n"), records = all.out.find("\n## Records\n");
    ASSERT_NE(components, std::string::npos);
    ASSERT_NE(records, std::string::npos);
    EXPECT_LT(components, all.out.find("\n### SoundManager\n"));
    EXPECT_LT(records, all.out.find("\n### UserReward\n"));
    EXPECT_LT(all.out.find("\n### SoundManager\n"), records);
}

}  // namespace
}  // namespace bg
