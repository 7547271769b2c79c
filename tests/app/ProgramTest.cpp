// The program's own words: its help names every job on a line of its own, and the headless
// demonstration ends by saying where the real game is.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Program.h"
#include "app/Runner.h"

namespace bg {
namespace {

TEST(Program, HelpListsEveryJobOnALineOfItsOwn) {
    std::ostringstream out, err;
    EXPECT_EQ(runProgram({"--help"}, out, err), 0);
    const std::string help = out.str();
    std::vector<std::string> jobs = {"run", "demo", "report", "check-content", "cook", "describe"};
#ifdef BABYGAME_HAS_DESKTOP
    jobs.push_back("play");
    EXPECT_NE(help.find("With no job it plays the shipped game in a window"), std::string::npos) << help;
#endif
    for (const std::string& job : jobs) {
        std::istringstream lines(help);
        std::string line;
        int found = 0;
        while (std::getline(lines, line))
            if (line.rfind("  " + job + " ", 0) == 0 && line.find_first_not_of(' ', job.size() + 2) != std::string::npos) ++found;
        EXPECT_EQ(found, 1) << job << " is not one line with its description:\n" << help;
        std::ostringstream jobOut, jobErr;
        EXPECT_EQ(runProgram({job, "--help"}, jobOut, jobErr), 0) << job;
    }
    EXPECT_NE(help.find("\nJobs:\n"), std::string::npos) << help;
    EXPECT_NE(help.find("babygame JOB --help"), std::string::npos) << help;
    EXPECT_NE(help.find("Without a display: babygame demo"), std::string::npos) << help;
}

TEST(Program, TheDemonstrationEndsWithHowToPlayInAWindow) {
    std::ostringstream out, err;
    ASSERT_EQ(runProgram({"demo"}, out, err), kPassed) << err.str();
    const std::string text = out.str();
    const std::string last = "To play the game itself in a window: scripts/play.sh, or babygame play (it needs a display).\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    EXPECT_NE(text.find("script passed"), std::string::npos);
}

}  // namespace
}  // namespace bg
