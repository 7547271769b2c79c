#include "app/Play.h"

#include <charconv>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <vector>

#include <SDL.h>

#include "app/Runner.h"
#include "app/RunSetup.h"
#include "core/Input.h"
#include "core/Prefs.h"
#include "core/Services.h"
#include "core/World.h"
#include "core/base/DataFolder.h"
#include "core/base/Files.h"
#include "core/base/Log.h"
#include "core/base/Random.h"
#include "core/content/SceneFile.h"
#include "core/models/Animation.h"
#include "core/models/Audio.h"
#include "core/models/Tween.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/sqlite/SqlitePreferenceStore.h"
#include "progress/GameData.h"

namespace bg {
namespace {

// ---------------------------------------------------------------- the run's game-wide state

// What a windowed run sets up before its first scene, the same steps as the scripted runner's
// environment with a real data folder: log to the console, the data folder, the SQLite preference
// store in it, and analytics. One object, put back in reverse order, so it can become the run
// context's job in one move.
class PlayRun {
public:
    ~PlayRun() {
        analytics_.reset();
        Prefs::install(nullptr);
        store_.reset();
        DataFolder::set(previousFolder_);
        GameData::resetCacheForTests();
        Input::reset();
        Services::resetDefaults();
        if (console_) Log::removeSink(console_);
    }

    MainThreadAnalytics& analytics() { return *analytics_; }
    const std::string& folder() const { return folder_; }

    static std::unique_ptr<PlayRun> open(const std::string& dataDir, std::ostream& err) {
        std::unique_ptr<PlayRun> run(new PlayRun());
        run->previousFolder_ = DataFolder::path();
        run->console_ = std::make_shared<ConsoleSink>();
        Log::addSink(run->console_);
        Log::setEnabled(true);
        Log::setFrame(0);
        Random::seed(static_cast<std::uint64_t>(SDL_GetPerformanceCounter()));
        Input::reset();
        Audio::setMasterVolume(1.0f);
        GameData::resetCacheForTests();
        Services::resetDefaults();
        run->folder_ = dataDir;
        if (run->folder_.empty()) {
            char* pref = SDL_GetPrefPath("babygame", "babygame");
            if (!pref) {
                err << "error: no per-user data folder: " << SDL_GetError() << '\n';
                return nullptr;
            }
            run->folder_ = pref;
            SDL_free(pref);
        }
        if (!makeFolders(run->folder_)) {
            err << "error: the data folder " << run->folder_ << " cannot be made\n";
            return nullptr;
        }
        run->store_ = SqlitePreferenceStore::open(joinPath(run->folder_, kPreferenceFileName));
        Prefs::install(run->store_.get());
        DataFolder::set(run->folder_);
        run->analytics_ = std::make_unique<MainThreadAnalytics>(run->folder_);
        AnalyticsSdk::install(run->analytics_.get());
        return run;
    }

private:
    PlayRun() = default;
    std::shared_ptr<ConsoleSink> console_;
    std::string previousFolder_;
    std::string folder_;
    std::unique_ptr<SqlitePreferenceStore> store_;
    std::unique_ptr<MainThreadAnalytics> analytics_;
};

// ---------------------------------------------------------------- scripted sessions

struct SessionStep {
    int frame = 0;
    std::string what;  // click, press, release, move, key, screenshot, quit
    float x = 0, y = 0;
    std::string text;  // key name or screenshot path
    int line = 0;
};

bool readSession(const std::string& path, std::vector<SessionStep>& steps, std::ostream& err) {
    std::optional<std::string> text = readFile(path, 1u << 20);
    if (!text) {
        err << "error: cannot read the session " << path << '\n';
        return false;
    }
    std::istringstream in(*text);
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
        words >> s.what;
        bool good = s.frame >= 0;
        if (s.what == "click" || s.what == "press" || s.what == "release" || s.what == "move") good = good && bool(words >> s.x >> s.y);
        else if (s.what == "key") good = good && bool(words >> s.text) && SDL_GetKeyFromName(s.text.c_str()) != SDLK_UNKNOWN;
        else if (s.what == "screenshot") good = good && bool(words >> s.text);
        else good = good && s.what == "quit";
        if (!good) {
            err << path << ":" << lineNo << ": error: expected FRAME click|press|release|move X Y, FRAME key NAME, "
                << "FRAME screenshot FILE or FRAME quit\n";
            ok = false;
            continue;
        }
        steps.push_back(s);
    }
    return ok;
}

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

// Pushes the step's input into SDL's queue, so it takes the same path as a real device's.
bool runStep(const SessionStep& s, DesktopPlatform& desktop) {
    if (s.what == "click" || s.what == "press") {
        pushMouse(SDL_MOUSEMOTION, s.x, s.y);
        pushMouse(SDL_MOUSEBUTTONDOWN, s.x, s.y);
        if (s.what == "click") pushMouse(SDL_MOUSEBUTTONUP, s.x, s.y);
    } else if (s.what == "release") {
        pushMouse(SDL_MOUSEBUTTONUP, s.x, s.y);
    } else if (s.what == "move") {
        pushMouse(SDL_MOUSEMOTION, s.x, s.y);
    } else if (s.what == "key") {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = SDL_GetKeyFromName(s.text.c_str());
        e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    } else if (s.what == "screenshot") {
        bool saved = savePng(s.text, desktop.readPixels());
        Log::write(saved ? LogLevel::Info : LogLevel::Error,
                   saved ? "Session: screenshot " + s.text : "Session: the screenshot " + s.text + " could not be written");
    } else if (s.what == "quit") {
        return false;
    }
    return true;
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
    (void)out;
    std::vector<SessionStep> steps;
    if (!options.eventsPath.empty() && !readSession(options.eventsPath, steps, err)) return kBadInput;

    registerGameTypes();
    std::vector<ContentProblem> problems;
    std::unique_ptr<Content> content = Content::open(options.contentDir, problems);
    if (content) content->validateAll(problems);
    if (!problems.empty() || !content) {
        for (const auto& p : problems) err << p.text() << '\n';
        if (problems.empty()) err << "error: the content folder " << options.contentDir << " cannot be opened\n";
        return kBadInput;
    }
    const int sceneCount = static_cast<int>(content->scenes().size());
    if (options.scene < 0 || options.scene >= sceneCount) {
        err << "error: --scene " << options.scene << ": the build list has " << sceneCount << " scenes\n";
        return kBadInput;
    }

    std::unique_ptr<PlayRun> run = PlayRun::open(options.dataDir, err);
    if (!run) return kBadInput;

    WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.fullScreen = options.fullScreen;
    std::string error;
    std::unique_ptr<DesktopPlatform> desktop = DesktopPlatform::open(window, content->dir(), error);
    if (!desktop) {
        err << "error: " << error << '\n';
        return kNoDevice;
    }

    int code = kPassed;
    {
        World world;
        TweenSystem tweens(world);
        installAnimationSource(*content);
        world.setBuildList(content->buildList());
        desktop->attach(&world);
        if (!world.openScene(options.scene)) {
            err << "error: scene " << options.scene << " could not be opened\n";
            code = kBadInput;
        }
        std::size_t next = 0;
        int frame = 0;
        bool going = code == kPassed;
        while (going) {
            for (; next < steps.size() && steps[next].frame <= frame; ++next)
                if (!runStep(steps[next], *desktop)) going = false;
            if (!going) break;
            const Uint64 started = SDL_GetPerformanceCounter();
            if (!desktop->pumpEvents() || Services::application().quitRequested()) break;
            double real = desktop->frameSeconds();
            desktop->panel().recordFrame(real);
            world.frame(options.frameTime > 0 ? options.frameTime : real);
            run->analytics().deliverReady();
            desktop->drawFrame(world);
            desktop->present();
            int target = Services::quality().targetFrameRate();
            if (target > 0 && Services::quality().vSyncCount() == 0) {
                double spent = double(SDL_GetPerformanceCounter() - started) / double(SDL_GetPerformanceFrequency());
                double spare = 1.0 / target - spent;
                if (spare > 0) SDL_Delay(static_cast<Uint32>(spare * 1000));
            }
            ++frame;
        }
        desktop->attach(nullptr);
        world.clear();
        run->analytics().deliver();
    }
    desktop.reset();
    return code;
}

}  // namespace bg
