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
    if (char* made = mkdtemp(pattern.data())) return made;
    return {};
}

}  // namespace

void registerModuleTypes(std::span<const RunModule> modules) {
    for (const RunModule& m : modules)
        if (m.registerTypes) m.registerTypes();
}

Run::Run(std::span<const RunModule> modules, RunSetup setup) : previous_(currentRun) {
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
        if (m.install) m.install(*this);
}

Run::~Run() {
    // The world first: components still see everything the run installed while they go.
    world_->clear();
    while (!undo_.empty()) {
        std::function<void()> undo = std::move(undo_.back());
        undo_.pop_back();
        faultBoundary("end of the run", undo);
    }
    world_.reset();
    Services::resetDefaults();
    Input::reset();
    Random::seed(1);
    DataFolder::set(previousFolder_);
    Prefs::install(nullptr);
    ownStore_.reset();
    if (temporaryFolder_) {
        std::error_code ec;
        std::filesystem::remove_all(dataFolder_, ec);
    }
    currentRun = previous_;
    if (currentRun) {
        // An enclosing run gets its own installs back.
        Prefs::install(currentRun->prefs_);
        DataFolder::set(currentRun->dataFolder_);
    }
}

Run* Run::current() { return currentRun; }

void Run::reportFailedWrite(std::string what, std::string reason) {
    if (currentRun) currentRun->failedWrites_.push_back({std::move(what), std::move(reason)});
}

void Run::atEnd(std::function<void()> undo) { undo_.push_back(std::move(undo)); }

void Run::forgetAtEnd(void* slot, void (*empty)(void*)) {
    for (void* p : published_)
        if (p == slot) return;
    published_.push_back(slot);
    atEnd([slot, empty] { empty(slot); });
}

}  // namespace bg
