#include "platform/web/WebPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include "core/base/FileLayer.h"
#include "core/base/Log.h"

namespace bg {
namespace {

WebPage* thePage = nullptr;

// Copies the in-memory file system's changes to IndexedDB. Calls made while a copy runs are
// folded into one more copy after it, so the last write always reaches the store.
EM_JS(void, startStorageSync, (), {
    const page = Module.babygamePage = Module.babygamePage || {syncs : 0, running : false, again : false};
    if (page.running) {
        page.again = true;
        return;
    }
    page.running = true;
    const run = () => FS.syncfs(false, (error) => {
        if (error) console.error("[storage] error copying the data folder to IndexedDB: " + error);
        else page.syncs++;
        if (page.again) {
            page.again = false;
            run();
        } else {
            page.running = false;
        }
    });
    run();
});

// The page's own history entry: back pops it, the game hears Escape, and the entry is put back.
EM_JS(void, watchBackButton, (), {
    if (!window.history || !history.pushState) return;
    history.pushState({babygame : true}, "");
    window.addEventListener("popstate", () => {
        history.pushState({babygame : true}, "");
        Module._babygame_back();
    });
});

// The page hides on its own for good (tab closed, navigation) without a visibility event on some
// browsers: copy the folder then too.
EM_JS(void, watchPageHide, (), { window.addEventListener("pagehide", () => Module._babygame_page_hidden()); });

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (thePage) thePage->visibilityChanged(event->hidden != 0);
    return EM_FALSE;
}

}  // namespace

// Hears every flushed write of the game's file layer: the moments at which the game counts a
// write as durable.
class WebPage::Watcher final : public FileFaults {
public:
    int before(FileOp, std::string_view) override { return 0; }
    void after(FileOp op, std::string_view) override {
        if (op == FileOp::Flush || op == FileOp::FlushFolder || op == FileOp::Rename || op == FileOp::Remove) changed = true;
    }
    bool changed = false;
};

WebPage::WebPage() : watcher_(new Watcher) {
    thePage = this;
    installFileFaults(watcher_);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    watchBackButton();
    watchPageHide();
    EmscriptenVisibilityChangeEvent now{};
    if (emscripten_get_visibility_status(&now) == EMSCRIPTEN_RESULT_SUCCESS && now.hidden) visibilityChanged(true);
}

WebPage::~WebPage() {
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    if (installedFileFaults() == watcher_) installFileFaults(nullptr);
    syncNow();
    delete watcher_;
    if (thePage == this) thePage = nullptr;
}

bool WebPage::resumedSinceLastAsked() {
    const bool was = resumed_;
    resumed_ = false;
    return was;
}

void WebPage::endFrame() {
    if (!watcher_->changed) return;
    watcher_->changed = false;
    startStorageSync();
}

void WebPage::syncNow() {
    watcher_->changed = false;
    startStorageSync();
}

void WebPage::visibilityChanged(bool hidden) {
    if (hidden == paused_) return;
    paused_ = hidden;
    if (hidden) {
        Mix_Pause(-1);
        syncNow();
        Log::info("Page: hidden; the game is paused");
    } else {
        Mix_Resume(-1);
        resumed_ = true;
        Log::info("Page: shown; the game goes on");
    }
}

}  // namespace bg

extern "C" {

EMSCRIPTEN_KEEPALIVE void babygame_back() {
    SDL_Event e{};
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

EMSCRIPTEN_KEEPALIVE void babygame_page_hidden() {
    if (bg::thePage) bg::thePage->syncNow();
}

}
