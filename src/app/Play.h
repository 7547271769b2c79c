#pragma once
// `babygame play`: the game in a window (SDL2, OpenGL ES 3, Dear ImGui, SDL2_mixer).
//
//   babygame play [--content DIR] [--scene N] [--data-dir DIR] [--window WxH] [--fullscreen]
//                 [--events FILE] [--frame-time S] [--seed N] [--frame-stats N]
//
// The content folder is checked in full before the window opens; a problem is printed with file,
// object and field and the exit code is kBadInput. A missing display or GL context is one line on
// stderr and kNoDevice (no display: checked before the data folder is made, and the line names the
// headless jobs); no audio device is a warning and a silent game. The data folder (SDL's per-user
// preference folder unless given) holds the preference database and the save file, as in
// `babygame run --data-dir`. Without vsync in force the loop holds the target frame rate.
//
// `--events FILE` plays a scripted session for tests (docs/desktop.md): input pushed through
// SDL's own event queue at given frames, screenshots (one that cannot be written makes the exit
// code kFailed), and the end of the run.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace bg {

inline constexpr int kNoDevice = 3;

struct PlayOptions {
    std::string contentDir;
    int scene = 0;
    std::string dataDir;      // empty: SDL's preference path for the game
    int width = 1280, height = 720;
    bool fullScreen = false;
    std::string eventsPath;   // a scripted session, or empty
    double frameTime = 0;     // > 0: every frame advances the world by this much (scripted runs)
    std::uint64_t seed = 0;   // of the game's random source; 0: from the clock
    int frameStats = 0;       // > 0: at the end, the median and p99 time of the last N frames on stdout
};

int runPlay(const PlayOptions& options, std::ostream& out, std::ostream& err);

// One step of a scripted session file: at `frame`, a click, press, release or move at (x, y), a
// key (its SDL name in `text`), a screenshot (its path in `text`) or the end of the run.
struct SessionStep {
    int frame = 0;
    std::string what;  // click, press, release, move, key, keydown, keyup, pad, screenshot, quit
    float x = 0, y = 0;
    std::string text;  // key name, pad step or screenshot path
    int line = 0;
};

// Parses the text of a session file named `name`: its steps in order, or false with every bad
// line named on `err` (the good ones are kept). Steps must come in frame order (equal frames in
// the order written); one with an earlier frame than the step before it is a bad line.
bool parseSession(std::string_view text, const std::string& name, std::vector<SessionStep>& steps, std::ostream& err);

// "1280x720" into width and height; false for anything else (sizes 64 to 16384).
bool parseWindowSize(const std::string& text, int& width, int& height);

}  // namespace bg
