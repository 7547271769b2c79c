// The game in a browser page (the web build): the shipped content packed at /content, the data
// folder at /data (IndexedDB, loaded by the page before this runs), WebGL 2 through the desktop
// backend's renderer, and the browser's own frame loop.
//
// The page's address may set, for tests and scripted play as `babygame play` does:
//   ?scene=N          the scene to open (default 0)
//   &frame-time=S     every frame advances the world by S seconds instead of the real time
//   &seed=N           the game's random source
//   &hold-at=N        from frame N on the world gets no more frames until told (a still picture)
//
// The page's test interface (tests/web/, docs/web.md), called from JavaScript as Module._babygame_…:
//   frame()            world frames run so far
//   hold_at(N)         the world stops before frame N (-1: never); events are still handled
//   time()             the world's scaled seconds: what every countdown of the game reads
//   box(PATH)          "x y w h" in canvas pixels of the widget at PATH as last laid out, or "";
//                      "#ad-close" is the full-screen ad's close button, "#stick" the joystick
//   position(PATH)     "x y z": the world position of the object at PATH, or ""
//   pref_int(KEY)      a preference as the game's store holds it (-1 when missing)
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/DesktopBackend.h"
#include "app/OpenPlay.h"
#include "app/Play.h"
#include "app/Runner.h"
#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/Services.h"
#include "core/World.h"
#include "core/base/Files.h"
#include "core/base/Log.h"
#include "core/content/SceneFile.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/sqlite/SqlitePreferenceStore.h"
#include "platform/web/WebPage.h"

namespace bg {
namespace {

constexpr const char* kContentDir = "/content";
constexpr const char* kDataDir = "/data";

// The web backend: the desktop's (the same renderer on WebGL 2, SDL2_mixer, the simulated ad
// network and its overlay) and the page around the game: storage, visibility, the back button.
class WebBackend final : public PlayBackend {
public:
    explicit WebBackend(WindowOptions window) : desktop_(std::move(window)) {}

    bool install(Run& run, Content* content, std::string& error, int& code) override {
        if (!desktop_.install(run, content, error, code)) return false;
        page_ = &run.keep(std::make_unique<WebPage>());  // after the window
        return true;
    }
    void attach(World& world) override { desktop_.attach(world); }

    DesktopPlatform& desktop() { return desktop_.desktop(); }
    SimulatedAdOverlay& overlay() { return desktop_.overlay(); }
    WebPage& page() { return *page_; }

private:
    DesktopBackend desktop_;
    WebPage* page_ = nullptr;
};

// Everything the page's frames use. It lives as long as the page: the browser ends the program.
struct WebGame {
    std::unique_ptr<Content> content;
    std::unique_ptr<SqlitePreferenceStore> store;
    std::unique_ptr<WebBackend> backend;
    std::unique_ptr<Play> play;
    double frameTime = 0;
    long long holdAt = -1;
    long long frame = 0;
};

// The value of NAME in the page's address (a new string for free()), or null.
EM_JS(char*, pageParameter, (const char* name), {
    const value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    return value === null ? 0 : allocateUTF8(value);
});

// A number from the page's address, or `fallback`.
double pageNumber(const char* name, double fallback) {
    char* text = pageParameter(name);
    if (!text) return fallback;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    const bool whole = end != text && *end == '\0';
    std::free(text);
    return whole ? value : fallback;
}

void frame(void* arg) {
    WebGame& g = *static_cast<WebGame*>(arg);
    DesktopPlatform& desktop = g.backend->desktop();
    WebPage& page = g.backend->page();
    if (!desktop.pumpEvents() || Services::application().quitRequested()) {
        // A page cannot close itself; the game's quit stops its frames.
        Log::info("Web: the game quit");
        page.syncNow();
        emscripten_cancel_main_loop();
        return;
    }
    if (page.resumedSinceLastAsked()) desktop.frameSeconds();  // the hidden time is not a frame
    if (!page.paused()) {
        const double real = desktop.frameSeconds();
        desktop.panel().recordFrame(real);
        if (g.holdAt < 0 || g.frame < g.holdAt) {
            const double step = g.frameTime > 0 ? g.frameTime : real;
            g.play->frame(step);
            g.backend->overlay().tick(step);
            ++g.frame;
        }
        desktop.drawFrame(g.play->world());
    }
    page.endFrame();
}

WebGame* theGame = nullptr;

int start() {
    auto* g = theGame = new WebGame;  // the page's; never freed
    g->content = openGameContent(kContentDir, std::cerr);
    if (!g->content) {
        std::cerr << "error: the packed content cannot be opened\n";
        return kBadInput;
    }
    const int scene = static_cast<int>(pageNumber("scene", 0));
    if (scene < 0 || scene >= static_cast<int>(g->content->scenes().size())) {
        std::cerr << "error: scene " << scene << " is not in the build list\n";
        return kBadInput;
    }
    g->frameTime = pageNumber("frame-time", 0);
    g->holdAt = static_cast<long long>(pageNumber("hold-at", -1));
    const auto seed = static_cast<std::uint64_t>(pageNumber("seed", 0));

    g->store = SqlitePreferenceStore::open(joinPath(kDataDir, kPreferenceFileName));
    Log::addSink(std::make_shared<ConsoleSink>());
    Log::setEnabled(true);
    Log::setFrame(0);

    // The canvas fills the page; the window takes its size and follows it.
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    WindowOptions window;
    window.width = cssWidth >= 64 ? static_cast<int>(cssWidth) : 1280;
    window.height = cssHeight >= 64 ? static_cast<int>(cssHeight) : 720;
    g->backend = std::make_unique<WebBackend>(window);
    std::string error;
    int code = kPassed;
    g->play = openPlay(g->content.get(), *g->backend,
                       {{g->store.get(), kDataDir, seed ? seed : static_cast<std::uint64_t>(emscripten_get_now())}, scene},
                       error, code);
    if (!g->play) {
        std::cerr << error << '\n';
        return code;
    }
    // The browser calls the frame at its display's rate; returning keeps the program alive.
    emscripten_set_main_loop_arg(frame, g, 0, EM_FALSE);
    return kPassed;
}

}  // namespace
}  // namespace bg

extern "C" {

EMSCRIPTEN_KEEPALIVE double babygame_frame() { return bg::theGame ? double(bg::theGame->frame) : 0.0; }

EMSCRIPTEN_KEEPALIVE void babygame_hold_at(double frame) {
    if (bg::theGame) bg::theGame->holdAt = static_cast<long long>(frame);
}

EMSCRIPTEN_KEEPALIVE double babygame_time() {
    return bg::theGame && bg::theGame->play ? bg::theGame->play->world().time().time : 0.0;
}

EMSCRIPTEN_KEEPALIVE const char* babygame_box(const char* path) {
    static std::string text;
    text.clear();
    if (!bg::theGame || !bg::theGame->play) return text.c_str();
    bg::DesktopPlatform& desktop = bg::theGame->backend->desktop();
    const std::string wanted = path ? path : "";
    if (wanted == "#ad-close") {
        const bg::AdCloseButton& b = desktop.adCloseButton();
        if (b.shown) text = std::to_string(b.x) + " " + std::to_string(b.y) + " " + std::to_string(b.w) + " " + std::to_string(b.h);
    } else if (wanted == "#stick") {
        const bg::Joystick& stick = desktop.widgets().joystick();
        const float r = stick.radius();
        if (stick.shown())
            text = std::to_string(stick.centre().x - r) + " " + std::to_string(stick.centre().y - r) + " " +
                   std::to_string(2 * r) + " " + std::to_string(2 * r);
    } else if (bg::WidgetLayer::Box b; desktop.widgets().boxOf(wanted, b)) {
        text = std::to_string(b.x) + " " + std::to_string(b.y) + " " + std::to_string(b.w) + " " + std::to_string(b.h);
    }
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* babygame_position(const char* path) {
    static std::string text;
    text.clear();
    if (bg::theGame && bg::theGame->play && path)
        if (bg::SceneObject* o = bg::theGame->play->world().find(path)) {
            const glm::vec3 p = o->transform().position();
            text = std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
        }
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE int babygame_pref_int(const char* key) {
    return bg::theGame && key ? bg::Prefs::getInt(key, -1) : -1;
}

}

int main() { return bg::start(); }
