/*
 * Sets up and tears down the global state that a play runs on. The constructor saves the engine's
 * slots, installs its own, and only then builds the world, its systems and the modules' installs.
 * The destructor clears the world, runs the undo list backwards and puts the saved slots back.
 * Live runs form a chain through previous_, so nested runs must end innermost first.
 */
#include "core/Run.h"

#include <cstdlib>
#include <filesystem>

#include "core/Input.h"
#include "core/Services.h"
#include "core/base/DataFolder.h"
#include "core/base/Fault.h"
#include "core/base/Random.h"

namespace bg {
namespace {

Run* currentRun = nullptr;

std::string makeTemporaryFolder() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "babygame-run-XXXXXX").string();
    // mkdtemp replaces the X's in the pattern's own buffer, so the result is copied out before the
    // string goes.
    if (char* made = mkdtemp(pattern.data())) return made;
    return {};
}

}  // namespace

struct Run::Saved {
    PreferenceStore* prefs = nullptr;
    ServiceSlots services;
    std::uint64_t seed = 1;
    RandomGenerator random;
    glm::vec2 moveAxis{0.0f};

    void take() {
        prefs = &Prefs::store();
        services = Services::installed();
        seed = Random::currentSeed();
        random = Random::generator();
        moveAxis = Input::moveAxis();
    }
    void putBack() const {
        Prefs::install(prefs);
        Services::install(services);
        Random::seed(seed);
        // Assigned after seeding, so the enclosing run's draws go on from where they stood, not
        // from the start of its seed.
        Random::generator() = random;
        Input::reset();
        Input::setMoveAxis(moveAxis);
    }
};

void registerModuleTypes(std::span<const RunModule> modules) {
    for (const RunModule& m : modules)
        if (m.registerTypes) m.registerTypes();
}

Run::Run(std::span<const RunModule> modules, RunSetup setup)
    : previous_(currentRun), modules_(modules), saved_(std::make_unique<Saved>()) {
    saved_->take();
    currentRun = this;
    registerModuleTypes(modules);
    if (setup.prefs) {
        prefs_ = setup.prefs;
    } else {
        ownStore_ = std::make_unique<MemoryPreferenceStore>();
        prefs_ = ownStore_.get();
    }
    Prefs::install(prefs_);
    previousFolder_ = DataFolder::path();
    if (setup.dataFolder.empty()) {
        dataFolder_ = makeTemporaryFolder();
        // Set only for a folder made here, so the destructor's remove_all can't reach a caller's
        // folder or an empty path.
        temporaryFolder_ = !dataFolder_.empty();
    } else {
        dataFolder_ = std::move(setup.dataFolder);
    }
    DataFolder::set(dataFolder_);
    Random::seed(setup.seed);
    Input::reset();
    Services::resetDefaults();
    world_ = std::make_unique<World>();
    for (const RunModule& m : modules)
        for (MakeSystem make : m.systems) make(*world_);
    for (const RunModule& m : modules)
        if (m.install) m.install(*this);
}

Run::~Run() {
    // The world first: components still see everything the run installed while they go.
    world_->clear();
    while (!undo_.empty()) {
        // Moved out and popped before the call, so an undo may itself call atEnd; what it adds
        // runs next.
        std::function<void()> undo = std::move(undo_.back());
        undo_.pop_back();
        faultBoundary("end of the run", undo);
    }
    world_.reset();
    Services::resetDefaults();
    DataFolder::set(previousFolder_);
    // What was installed before this run (outside any run: the built-in defaults and no store).
    saved_->putBack();
    // Freed only after putBack, because until then the installed preference store may be this one.
    ownStore_.reset();
    if (temporaryFolder_) {
        std::error_code ec;
        std::filesystem::remove_all(dataFolder_, ec);
    }
    currentRun = previous_;
}

Run* Run::current() { return currentRun; }

void Run::reportFailedWrite(std::string what, std::string reason) {
    if (currentRun) currentRun->failedWrites_.push_back({std::move(what), std::move(reason)});
}

void Run::afterFrame(FrameEnd when) {
    for (const RunModule& m : modules_)
        if (m.afterFrame) m.afterFrame(*this, when);
}

void Run::atEnd(std::function<void()> undo) { undo_.push_back(std::move(undo)); }

void Run::restoreAtEnd(const void* slot, std::function<void()> restore) {
    // If a slot held A and the run publishes B, then C, only the first restore is kept and A comes
    // back.
    for (const void* p : published_)
        if (p == slot) return;
    published_.push_back(slot);
    atEnd(std::move(restore));
}

}  // namespace bg
