#include "app/Play.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <ostream>
#include <sstream>
#include <vector>

#include <SDL.h>

#include "app/Cook.h"
#include "app/DesktopBackend.h"
#include "app/OpenPlay.h"
#include "app/Runner.h"
#include "app/StopSignal.h"
#include "core/Services.h"
#include "core/World.h"
#include "core/base/Files.h"
#include "core/base/Log.h"
#include "core/base/Printable.h"
#include "core/base/Spelling.h"
#include "core/content/SceneFile.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/FrameTimes.h"
#include "platform/sqlite/SqlitePreferenceStore.h"

namespace bg {
namespace {

constexpr const char* kHeadlessHint =
    "; to play without a window: babygame demo, or babygame run --content DIR --script FILE";

// ---------------------------------------------------------------- the data folder

// The folder given, or SDL's per-user preference folder for the game; made if missing. Empty (and
// reported to `err`) when there is none.
std::string dataFolderFor(const std::string& given, std::ostream& err) {
    std::string folder = given;
    if (folder.empty()) {
        char* pref = SDL_GetPrefPath("babygame", "babygame");
        if (!pref) {
            err << "error: no per-user data folder: " << SDL_GetError() << '\n';
            return {};
        }
        folder = pref;
        SDL_free(pref);
    }
    if (std::string why; !makeFolders(folder, &why)) {
        err << "error: the data folder " << folder << " cannot be made: " << why << '\n';
        return {};
    }
    return folder;
}

// Why progress cannot be saved in `folder` (empty when it can): the folder must take a new file,
// and the preference database must be in use. A data folder that exists but refuses writes
// would otherwise let the player play on and lose everything without a word. `short` is what
// the window says, `full` what the log says.
struct SaveProblem {
    std::string shortText, fullText;
    bool empty() const { return fullText.empty(); }
};
SaveProblem saveProblem(const std::string& folder, const SqlitePreferenceStore& store) {
    const std::string probe = joinPath(folder, ".write-check");
    if (FileResult written = replaceFile(probe, ""); !written) {
        const std::size_t colon = written.error.rfind(": ");
        const std::string reason = colon == std::string::npos ? written.error : written.error.substr(colon + 2);
        return {"Your progress cannot be saved: the game's data folder cannot be written (" + reason + ").",
                "Progress cannot be saved: the data folder " + folder + " cannot be written (" + written.error + ")"};
    }
    removeFile(probe);
    if (!store.isPersistent())
        return {"Your progress cannot be saved: the game's preference file cannot be used.",
                "Progress cannot be saved: the preference database " + store.path() + " cannot be used"};
    return {};
}

// ---------------------------------------------------------------- scripted sessions

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Every key name SDL knows, for the nearest names to a mistyped one.
std::vector<std::string> keyNames() {
    std::vector<std::string> names;
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
        if (name && *name) names.emplace_back(name);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// What is wrong with one session step, or nothing.
std::string checkStep(std::istringstream& words, SessionStep& s) {
    static const std::vector<std::string> kSteps = {"click", "press", "release", "move", "key",
                                                    "keydown", "keyup", "pad", "screenshot", "quit"};
    if (s.frame < 0) return "the frame number must not be negative";
    if (!(words >> s.what)) return "expected a step after the frame number (" + joined(kSteps) + ")";
    if (s.what == "click" || s.what == "press" || s.what == "release" || s.what == "move") {
        if (!(words >> s.x >> s.y)) return s.what + " needs a position: FRAME " + s.what + " X Y";
    } else if (s.what == "key" || s.what == "keydown" || s.what == "keyup") {
        if (!(words >> s.text)) return s.what + " needs a key name: FRAME " + s.what + " NAME";
        if (SDL_GetKeyFromName(s.text.c_str()) == SDLK_UNKNOWN)
            return "unknown key \"" + s.text + "\"" + closestNamesNote(s.text, keyNames());
    } else if (s.what == "pad") {
        if (std::string problem = checkPadStep(words, s.text); !problem.empty()) return problem;
    } else if (s.what == "screenshot") {
        if (!(words >> s.text)) return "screenshot needs a file: FRAME screenshot FILE";
    } else if (s.what != "quit") {
        std::string note = closestNamesNote(s.what, kSteps);
        return "unknown step \"" + s.what + "\"" + (note.empty() ? " (steps: " + joined(kSteps) + ")" : note);
    }
    return {};
}

bool readSession(const std::string& path, std::vector<SessionStep>& steps, std::ostream& err) {
    std::optional<std::string> text = readFile(path, 1u << 20);
    if (!text) {
        err << "error: cannot read the session " << path
            << (isFolder(path) ? ": it is a folder, not a session file" : fileExists(path) ? "" : ": there is no such file")
            << '\n';
        return false;
    }
    return parseSession(*text, path, steps, err);
}

}  // namespace

bool parseSession(std::string_view text, const std::string& path, std::vector<SessionStep>& steps, std::ostream& err) {
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNo = 0;
    bool ok = true;
    while (std::getline(in, line)) {
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        SessionStep s;
        s.line = lineNo;
        if (!(words >> s.frame)) {
            if (!line.empty() && line.find_first_not_of(" \t\r") != std::string::npos) {
                err << path << ":" << lineNo << ": error: expected a frame number first\n";
                ok = false;
            }
            continue;
        }
        if (std::string problem = checkStep(words, s); !problem.empty()) {
            err << path << ":" << lineNo << ": error: " << printable(problem) << '\n';
            ok = false;
            continue;
        }
        // The loop plays steps in file order as their frames come: one placed after a later
        // frame's would wait behind it, and a quit before it would drop it unseen.
        if (!steps.empty() && s.frame < steps.back().frame) {
            err << path << ":" << lineNo << ": error: frame " << s.frame << " comes after frame " << steps.back().frame
                << " (line " << steps.back().line << "): steps must be in frame order\n";
            ok = false;
            continue;
        }
        steps.push_back(s);
    }
    return ok;
}

namespace {

void pushMouse(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = int(x);
        e.motion.y = int(y);
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = int(x);
        e.button.y = int(y);
    }
    SDL_PushEvent(&e);
}

// Pushes the step's input into SDL's queue, so it takes the same path as a real device's. False
// when the session ends; `failed` is set when a screenshot could not be written.
bool runStep(const SessionStep& s, DesktopPlatform& desktop, bool& failed) {
    if (s.what == "click" || s.what == "press") {
        pushMouse(SDL_MOUSEMOTION, s.x, s.y);
        pushMouse(SDL_MOUSEBUTTONDOWN, s.x, s.y);
        if (s.what == "click") pushMouse(SDL_MOUSEBUTTONUP, s.x, s.y);
    } else if (s.what == "release") {
        pushMouse(SDL_MOUSEBUTTONUP, s.x, s.y);
    } else if (s.what == "move") {
        pushMouse(SDL_MOUSEMOTION, s.x, s.y);
    } else if (s.what == "key" || s.what == "keydown" || s.what == "keyup") {
        SDL_Event e{};
        e.key.keysym.sym = SDL_GetKeyFromName(s.text.c_str());
        e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
        if (s.what != "keyup") {
            e.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            SDL_PushEvent(&e);
        }
        if (s.what != "keydown") {
            e.type = SDL_KEYUP;
            e.key.state = SDL_RELEASED;
            SDL_PushEvent(&e);
        }
    } else if (s.what == "pad") {
        std::string why;
        if (!runPadStep(s.text, desktop.virtualPad(), why)) {
            Log::error("Session: the virtual controller could not be used: " + why);
            failed = true;
        }
    } else if (s.what == "screenshot") {
        bool saved = savePng(s.text, desktop.readPixels());
        Log::write(saved ? LogLevel::Info : LogLevel::Error,
                   saved ? "Session: screenshot " + s.text : "Session: the screenshot " + s.text + " could not be written");
        if (!saved) failed = true;
    } else if (s.what == "quit") {
        return false;
    }
    return true;
}

// The window's frame loop: session steps, events, one world frame, the drawing.
int playLoop(Play& play, DesktopBackend& backend, const PlayOptions& options, const std::vector<SessionStep>& steps,
             std::ostream& out) {
    World& world = play.world();
    DesktopPlatform& desktop = backend.desktop();
    std::size_t next = 0;
    int frame = 0;
    bool going = true;
    bool stepFailed = false, pacingSaid = false;
    FrameTimes times(options.frameStats);
    while (going) {
        for (; next < steps.size() && steps[next].frame <= frame; ++next)
            if (!runStep(steps[next], desktop, stepFailed)) going = false;
        if (!going) break;
        const Uint64 started = SDL_GetPerformanceCounter();
        times.begin();
        if (!desktop.pumpEvents() || Services::application().quitRequested() || StopSignalWatch::requested()) break;
        const double real = desktop.frameSeconds();
        desktop.panel().recordFrame(real);
        const double step = options.frameTime > 0 ? options.frameTime : real;
        const std::uint64_t scenes = world.scenesBuilt();
        play.frame(step);
        backend.overlay().tick(step);
        // The frame that built a new scene is not shown: its set-up runs at the start of the next.
        if (world.scenesBuilt() == scenes) {
            desktop.drawFrame(world);
            desktop.present();
            times.record();
        }
        // Without a swap that waits for the display the loop would spin as fast as it can: hold
        // the game's target frame rate (60 when it sets none). A session on a fixed frame time
        // follows no clock and runs as fast as it draws.
        if (!desktop.vsyncInForce() && !(options.frameTime > 0)) {
            const int target = Services::quality().targetFrameRate() > 0 ? Services::quality().targetFrameRate() : 60;
            if (!pacingSaid) {
                pacingSaid = true;
                Log::info("Desktop: vsync is not in force; frames are paced to " + std::to_string(target) + " a second");
            }
            double spent = double(SDL_GetPerformanceCounter() - started) / double(SDL_GetPerformanceFrequency());
            double spare = 1.0 / target - spent;
            if (spare > 0) SDL_Delay(static_cast<Uint32>(spare * 1000));
        }
        ++frame;
    }
    if (options.frameStats > 0)
        out << times.line(desktop.windowWidth(), desktop.windowHeight(), desktop.sceneSize().width, desktop.sceneSize().height) << '\n';
    play.end();
    return stepFailed ? kFailed : kPassed;
}

}  // namespace

bool parseWindowSize(const std::string& text, int& width, int& height) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    auto number = [](std::string_view t, int& out) {
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        return ec == std::errc() && end == t.data() + t.size() && out >= 64 && out <= 16384;
    };
    std::string_view all(text);
    return number(all.substr(0, x), width) && number(all.substr(x + 1), height);
}

int runPlay(const PlayOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<SessionStep> steps;
    if (!options.eventsPath.empty() && !readSession(options.eventsPath, steps, err)) return kBadInput;

    std::unique_ptr<Content> content = openGameContent(options.contentDir, err, useCookedShippedScenes);
    if (!content) return kBadInput;
    const int sceneCount = static_cast<int>(content->scenes().size());
    if (options.scene < 0 || options.scene >= sceneCount) {
        err << "error: --scene " << options.scene << ": the build list has " << sceneCount << " scenes\n";
        return kBadInput;
    }

    // Before anything is made on disk: without a display there is nothing to play in, and the
    // headless jobs are the way to play.
    if (std::string why; !DesktopPlatform::probeDisplay(why)) {
        err << "error: " << why << kHeadlessHint << '\n';
        return kNoDevice;
    }
    const std::string folder = dataFolderFor(options.dataDir, err);
    if (folder.empty()) return kBadInput;
    std::unique_ptr<SqlitePreferenceStore> store = SqlitePreferenceStore::open(joinPath(folder, kPreferenceFileName));

    // The console sees the run's log from its first line to its last.
    auto console = std::make_shared<ConsoleSink>();
    Log::addSink(console);
    const bool logWasEnabled = Log::enabled();
    Log::setEnabled(true);
    Log::setFrame(0);
    const SaveProblem notSaved = saveProblem(folder, *store);
    if (!notSaved.empty()) Log::error(notSaved.fullText);
    int code = kPassed;
    {
        // Before the window opens, so the platform layer leaves these signals to us; it ends last,
        // after the run has put everything away.
        StopSignalWatch stop;
        WindowOptions window;
        window.width = options.width;
        window.height = options.height;
        window.fullScreen = options.fullScreen;
        window.orientation = content->orientation();
        DesktopBackend backend(window, notSaved.shortText);
        const std::uint64_t seed = options.seed ? options.seed : static_cast<std::uint64_t>(SDL_GetPerformanceCounter());
        std::string error;
        std::unique_ptr<Play> play = openPlay(content.get(), backend, {{store.get(), folder, seed}, options.scene}, error, code);
        if (!play)
            err << error << '\n';
        else
            code = playLoop(*play, backend, options, steps, out);
    }
    Log::removeSink(console);
    Log::setEnabled(logWasEnabled);
    return code;
}

}  // namespace bg
