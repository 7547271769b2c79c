#pragma once
// A play: one run of the game from its content, on one backend. Every program builds its play
// here, the same way: the scripted runner (headless), the window (desktop), the web page and the
// tests' fixture.
//
//     HeadlessBackend backend(...);                       // or the desktop's, the web's, the tests'
//     std::string error;
//     int code = kPassed;
//     std::unique_ptr<Play> play = openPlay(content.get(), backend, {{&store, folder, seed}, 0}, error, code);
//     if (!play) { err << error << '\n'; return code; }
//     while (going) play->frame(1.0 / 60);
//     play->end();                                        // or let it go: the destructor ends it
//
// openPlay starts the run (the game's modules: their types, world systems and installs), has the
// backend install what it supplies, gives the world the content's build list and animation sets,
// and opens the first scene. The end tears down the world and then puts back everything the run
// and the backend installed, last installed first.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "core/Run.h"

namespace bg {

class Content;

// What a play runs on. A backend supplies the engine services, the audio device and the ad and
// analytics SDK implementations; the program routes the log itself (a transcript, the console).
class PlayBackend {
public:
    virtual ~PlayBackend() = default;
    // Installs what the backend supplies into `run`: each thing it makes is kept by the run
    // (run.keep), each slot it fills is put back by the run's end (the run saves the engine's
    // services and preference store; the modules their SDK slots; anything else through
    // run.atEnd). `content` is the play's content, or nullptr. False, with one line in `error`
    // and the program's exit code in `code`, when the play cannot run here (no window).
    virtual bool install(Run& run, Content* content, std::string& error, int& code) = 0;
    // The world is ready (build list, animation sets), just before its first scene opens.
    virtual void attach(World& world) { (void)world; }
    // The play ends: its repeated faults are reported, and its world is about to be torn down.
    virtual void ending() {}
};

struct PlaySetup {
    RunSetup run;    // preference store, data folder, seed
    int scene = 0;   // the first scene, by build-list index; -1: none (tests build their own)
};

class Play {
public:
    ~Play();
    Play(const Play&) = delete;
    Play& operator=(const Play&) = delete;

    Run& run() { return *run_; }
    World& world() { return run_->world(); }
    Content* content() const { return content_; }

    // One world frame of `seconds`, then every module's after-frame hook.
    void frame(double seconds);
    // The after-frame hooks alone: for a program that runs its world frames another way.
    void afterFrame() { run_->afterFrame(FrameEnd::Frame); }
    // Reports the repeated faults, tears the world down, runs the after-frame hooks a last time and
    // ends the run, which puts everything back. Once; the destructor ends a play not yet ended.
    void end();

private:
    friend std::unique_ptr<Play> openPlay(Content*, PlayBackend&, PlaySetup, std::string&, int&);
    Play(Content* content, PlayBackend& backend, RunSetup setup);

    Content* content_;
    PlayBackend& backend_;
    std::unique_ptr<Run> run_;
    bool ended_ = false;
};

// Registers the game's types and opens the content folder `dir` with every scene checked: nullptr,
// with every problem on `err`, when it has any. `prepare`, when given, runs on the opened folder
// before the check (the window has it load its cooked scenes).
std::unique_ptr<Content> openGameContent(const std::string& dir, std::ostream& err,
                                         void (*prepare)(Content& content, const std::string& dir) = nullptr);

// Builds a play from the game's modules on `backend`. `content` (not owned; nullptr for a test
// that builds its own objects) must outlive the play. nullptr, with one line in `error` and the
// exit code in `code`, when the backend cannot run it or the first scene cannot be opened; what
// was built is torn down by then.
std::unique_ptr<Play> openPlay(Content* content, PlayBackend& backend, PlaySetup setup, std::string& error,
                               int& code);

}  // namespace bg
