#pragma once
// Ctrl-C or SIGTERM while the program runs a session (`run`, `play`): the signal only sets a flag,
// which the session reads before each command and each frame; it then stops, ends its run as usual
// (so a temporary data folder is removed), and when the watch ends the signal is raised again with
// its default action for the shell to see. A second signal acts at once, and so does the first if
// the session has not stopped within kGraceSeconds (a frame that does not end): the program ends
// at any point, never later than that.
#include <csignal>

namespace bg {

class StopSignalWatch {
public:
    static constexpr unsigned kGraceSeconds = 2;

    StopSignalWatch();
    ~StopSignalWatch();
    StopSignalWatch(const StopSignalWatch&) = delete;
    StopSignalWatch& operator=(const StopSignalWatch&) = delete;

    // The signal that asked the session to stop (SIGINT or SIGTERM), or 0.
    static int requested();

private:
    struct sigaction previousInt_ = {};
    struct sigaction previousTerm_ = {};
    struct sigaction previousAlarm_ = {};
};

}  // namespace bg
