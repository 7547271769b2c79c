#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <gtest/gtest.h>

#include "app/StopSignal.h"

namespace bg {
namespace {

// A session stuck in one frame never reads the flag: the first SIGTERM still ends the process,
// with SIGTERM as the cause, once the grace has passed.
TEST(StopSignal, EndsAProcessStuckInAFrameAfterTheGrace) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        StopSignalWatch watch;
        char go = 1;
        if (::write(ready[1], &go, 1) != 1) ::_exit(2);
        for (;;) ::pause();  // a frame that never ends
    }
    char go = 0;
    ASSERT_EQ(::read(ready[0], &go, 1), 1);
    const auto sent = std::chrono::steady_clock::now();
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_LT(waited, StopSignalWatch::kGraceSeconds + 3.0);
    ::close(ready[0]);
    ::close(ready[1]);
}

}  // namespace
}  // namespace bg
