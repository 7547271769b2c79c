#pragma once
// A run: one play of the game, from its first frame to its end, and the one owner of everything it
// needs: the world (with its systems), the preference store, the data folder, the random source,
// input, the services, the published single instances, and whatever each game folder installs
// (audio device, SDK slots, caches). Ending the run (its destructor) tears the world down and then
// puts every one of those back, last installed first, so a second run in the same process starts
// from nothing of the first.
//
// The static entry points that game code calls (`Prefs::…`, `Services::…`, `Audio::…`,
// `DataFolder::…`, `Random::…`, `Input::…`) stay as they are: they reach what the current run
// installed. A run started inside another (a nested run) puts back, at its end, exactly what the
// enclosing run had installed. Every entry point builds its run through `openPlay`
// (src/app/OpenPlay.h) from the same list of modules (src/app/Modules.cpp):
//
//     Run run(gameModules(), {&store, {}, 7});
//     AnalyticsSdk::install(&sdk);   // slots a module puts back at the end of the run
//     run.world().frame(1.0 / 60);
//     run.afterFrame();
//
// A module is one game folder's contribution: its types, the world systems its components run in,
// what it does after every frame, what it installs for a run, and the content checks of its
// components' rules.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/Prefs.h"
#include "core/World.h"

namespace bg {

class ContentCheck;
class Run;

// Makes one world system (see `makeSystem`).
using MakeSystem = void (*)(World& world);
template <class S>
void makeSystem(World& world) {
    world.system<S>();
}

// When an after-frame hook runs: after a frame (and once after the opening scene is built), or a
// last time when the play ends, after its world is torn down, when nothing may be left waiting.
enum class FrameEnd { Frame, Last };

struct RunModule {
    const char* name = "";
    // Registers the folder's component and record types (idempotent: called by every run).
    void (*registerTypes)() = nullptr;
    // Sets up what the folder needs for a run; everything it changes it puts back through
    // run.atEnd (the value before the run, so an enclosing run gets its own back).
    void (*install)(Run& run) = nullptr;
    // Checks what the folder's components need of a content folder beyond one scene's loading
    // (core/content/ContentCheck.h); run by `babygame check-content`, not by a play.
    void (*checkContent)(ContentCheck& check) = nullptr;
    // The world systems the folder's components run in, made with the run's world in this order,
    // after those of the modules before it.
    std::span<const MakeSystem> systems = {};
    // Runs after every frame of the play (Run::afterFrame), in module order.
    void (*afterFrame)(Run& run, FrameEnd when) = nullptr;
};

// Registers every module's types, without starting a run (a content check before the run).
void registerModuleTypes(std::span<const RunModule> modules);

// A write that did not reach its file: a preference (what: `preference "Key"`) or the save file
// (what: its path), and why.
struct FailedWrite {
    std::string what;
    std::string reason;
};

struct RunSetup {
    PreferenceStore* prefs = nullptr;  // not owned; nullptr: a memory store owned by the run
    std::string dataFolder;            // empty: a fresh temporary folder, removed at the end
    std::uint64_t seed = 1;            // of the game's random source
};

class Run {
public:
    explicit Run(std::span<const RunModule> modules, RunSetup setup = {});
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // The innermost live run; nullptr outside any.
    static Run* current();

    World& world() { return *world_; }
    PreferenceStore& prefs() { return *prefs_; }
    // Empty if a temporary folder was asked for and could not be made.
    const std::string& dataFolder() const { return dataFolder_; }
    bool ownsDataFolder() const { return temporaryFolder_; }

    // Every module's after-frame hook, in module order: the caller runs it after each world frame.
    void afterFrame(FrameEnd when = FrameEnd::Frame);

    // Runs `undo` at the end of the run, after the world is torn down; the last added runs first.
    void atEnd(std::function<void()> undo);
    // Keeps `thing` until the end of the run; it is destroyed in the same reverse order.
    template <class T>
    T& keep(std::unique_ptr<T> thing) {
        T& ref = *thing;
        atEnd([owned = std::shared_ptr<T>(std::move(thing))]() mutable { owned.reset(); });
        return ref;
    }
    // Runs `restore` at the end of the run, once per `slot` (a published instance): the first
    // call for a slot wins, so it puts back what the slot held before this run published in it.
    void restoreAtEnd(const void* slot, std::function<void()> restore);

    // Every write that failed during the run, in order (the game logs each and goes on; the
    // scripted runner fails the script on one). reportFailedWrite records one on the current run
    // and does nothing outside a run.
    const std::vector<FailedWrite>& failedWrites() const { return failedWrites_; }
    static void reportFailedWrite(std::string what, std::string reason);

private:
    // The engine's slots as the run found them, put back at its end.
    struct Saved;

    Run* previous_ = nullptr;
    std::span<const RunModule> modules_;
    std::unique_ptr<Saved> saved_;
    std::unique_ptr<MemoryPreferenceStore> ownStore_;
    PreferenceStore* prefs_ = nullptr;
    std::string dataFolder_;
    std::string previousFolder_;
    bool temporaryFolder_ = false;
    std::vector<std::function<void()>> undo_;
    std::vector<const void*> published_;
    std::vector<FailedWrite> failedWrites_;
    std::unique_ptr<World> world_;
};

}  // namespace bg
