// `babygame play` with a data folder it cannot write: the game still plays, and the player is
// told once, in the window, that progress cannot be saved and why; the log says so too.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/Program.h"
#include "app/Runner.h"
#include "platform/desktop/ImageData.h"
#include "support/FileFaultsForTests.h"
#include "support/TestLog.h"

namespace bg {
namespace {

TEST(PlayNotice, AnUnwritableDataFolderIsToldInTheWindowOnce) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string dir = std::string(BABYGAME_BINARY_DIR) + "/tests/play-notice";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/data");
    const std::string shot = dir + "/shot.png";
    std::ofstream(dir + "/session.events") << "30 screenshot " << shot << "\n31 quit\n";
    test::ScopedLogCapture log;
    int code = -1;
    std::ostringstream out, err;
    {
        test::FailMatching refuse(FileOp::Open, dir + "/data/", EACCES);
        code = runProgram({"play", "--content", std::string(BABYGAME_SOURCE_DIR) + "/content/game", "--scene", "1",
                           "--window", "320x180", "--data-dir", dir + "/data", "--events", dir + "/session.events",
                           "--frame-time", "0.02"},
                          out, err);
    }
    EXPECT_EQ(code, kPassed) << err.str();
    std::size_t told = 0;
    for (const LogEntry& e : log->entries())
        if (e.message.find("Progress cannot be saved: the data folder") != std::string::npos) {
            ++told;
            EXPECT_EQ(e.level, LogLevel::Error);
            EXPECT_NE(e.message.find("Permission denied"), std::string::npos) << e.message;
        }
    EXPECT_EQ(told, 1u);
    std::string error;
    std::optional<ImageData> image = loadPng(shot, error);
    ASSERT_TRUE(image) << error;
    // The strip across the top, in its red.
    const std::uint8_t* p = &image->rgba[(2 * static_cast<std::size_t>(image->width) + image->width / 2) * 4];
    EXPECT_GT(p[0], 120);
    EXPECT_LT(p[1], 60);
}

}  // namespace
}  // namespace bg
