#include "core/base/Spelling.h"

#include <gtest/gtest.h>

namespace bg {
namespace {

TEST(Spelling, EditDistanceCountsInsertionsDeletionsAndSubstitutionsWithoutCase) {
    struct Case {
        const char *a, *b;
        int distance;
    };
    const Case cases[] = {
        {"", "", 0},         {"", "abc", 3},          {"abc", "", 3},         {"Door", "door", 0},
        {"Dor", "Door", 1},  {"Door", "Dr", 2},       {"kitten", "sitting", 3}, {"ab", "ba", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
        EXPECT_EQ(editDistance(c.b, c.a), c.distance) << c.b << " / " << c.a;
    }
}

TEST(Spelling, ClosestNamesAreNearestFirstAtMostThreeAndNeverFarOnes) {
    const std::vector<std::string> known = {"SoundManager", "SoundManagers", "Button", "Image", "Door", "Doom", "Dome"};
    EXPECT_EQ(closestNames("SoundManagr", known), (std::vector<std::string>{"SoundManager", "SoundManagers"}));
    // Door is 1 away, Dome and Doom 2 (ties by name).
    EXPECT_EQ(closestNames("Dor", known), (std::vector<std::string>{"Door", "Dome", "Doom"}));
    EXPECT_EQ(closestNames("Dor", known, 1), (std::vector<std::string>{"Door"}));
    EXPECT_TRUE(closestNames("Xylophone", known).empty());
    EXPECT_TRUE(closestNames("Door", {"Door"}).empty());  // the name itself is no suggestion
    EXPECT_EQ(closestNamesNote("Buton", known), " (closest: Button)");
    EXPECT_EQ(closestNamesNote("Xylophone", known), "");
}

}  // namespace
}  // namespace bg
