#pragma once
// The browser page around the game, for the web build: what a phone's operating system does for
// the app, the page does here.
//
//  - Storage: the data folder lives in the browser's IndexedDB (IDBFS, mounted and loaded by the
//    page before the game starts). Every flushed write (a preference commit, a save-file replace)
//    marks the folder changed, and the end of that frame copies it to IndexedDB with FS.syncfs, so
//    what the game acknowledged survives a reload. A sync asked for while one runs follows it.
//  - Visibility: a hidden page (another tab, the phone's home button) is the application paused:
//    the world gets no frames and the sound is paused until the page shows again, and the hidden
//    time is not counted as a frame.
//  - Back: the browser's back button (a phone's back key) is the Escape key, as on the desktop;
//    the page keeps one history entry of its own so that back stays on the game.
//
//     WebPage page;                       // after the window, before the first frame
//     if (!page.paused()) world.frame(dt);
//     page.endFrame();                    // syncs storage if something was flushed
namespace bg {

class WebPage {
public:
    WebPage();
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // True while the page is hidden.
    bool paused() const { return paused_; }
    // True once, on the first frame after the page showed again (the caller restarts its clock).
    bool resumedSinceLastAsked();
    // Starts copying the data folder to IndexedDB if a write was flushed since the last sync.
    void endFrame();
    // Copies the data folder now (the page is being hidden or closed).
    void syncNow();

    // The page's callbacks (C linkage entry points forward here).
    void visibilityChanged(bool hidden);

private:
    class Watcher;
    Watcher* watcher_ = nullptr;
    bool paused_ = false;
    bool resumed_ = false;
};

}  // namespace bg
