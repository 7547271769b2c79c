#include "app/Runner.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ads/AdSdk.h"
#include "ads/SimulatedAdNetwork.h"
#include "analytics/AnalyticsSdk.h"
#include "app/HeadlessBackend.h"
#include "app/Modules.h"
#include "app/OpenPlay.h"
#include "app/PathLookup.h"
#include "app/Script.h"
#include "app/StopSignal.h"
#include "core/models/Audio.h"
#include "core/base/Fault.h"
#include "core/base/Files.h"
#include "core/base/Log.h"
#include "core/base/Printable.h"
#include "core/Prefs.h"
#include "core/Run.h"
#include "core/content/SceneFile.h"
#include "core/Services.h"
#include "core/World.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/headless/HeadlessPlatform.h"

namespace bg {
namespace {

using script::Command;

// ---------------------------------------------------------------- the session

// What stopped a command: an expectation that did not hold, or a step that could not be taken.
struct Failure {
    std::string what;
};

class Session final : public script::RunContext {
public:
    Session(Play& play, HeadlessBackend& env, const RunOptions& options, std::string scriptName)
        : world_(play.world()), play_(play), driver_(world_, options.frameTime), env_(env),
          scriptName_(std::move(scriptName)) {}

    int run(const std::vector<Command>& commands) {
        // A preference or save write that failed is a failed run, even though the game itself
        // only logs it and goes on: a script that passed must mean that its progress was kept.
        if (std::optional<Failure> failure = failedWrite()) {
            env_.transcript().line(scriptName_ + ": failed: while the first scene opened: " + failure->what);
            return kFailed;
        }
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const Command& c = commands[i];
            if (interrupted()) return kFailed;
            say("> " + c.source);
            std::optional<Failure> failure = execute(c);
            if (interrupted()) return kFailed;  // the command was cut short: what it saw says nothing
            if (!failure) failure = failedWrite();
            if (failure) {
                env_.transcript().line(script::where(scriptName_, c.line) + ": failed: " + c.source + ": " +
                                       failure->what);
                return kFailed;
            }
            if (quit_) {
                std::size_t left = commands.size() - i - 1;
                if (left == 0) break;
                if (commands[i + 1].entry->runsAfterQuit) continue;
                env_.transcript().line(script::where(scriptName_, c.line) + ": failed: the game quit at frame " +
                                       std::to_string(frame()) + "; " + std::to_string(left) +
                                       (left == 1 ? " later command was" : " later commands were") + " not run");
                return kFailed;
            }
        }
        say(std::string(quit_ ? "the game quit; " : "") + "script passed: " + std::to_string(commands.size()) +
            " commands, " + std::to_string(frame()) + " frames");
        return kPassed;
    }

    // After the opening scene has been built.
    void settle() { play_.afterFrame(); }

private:
    // The first write that failed since the last look, if any.
    std::optional<Failure> failedWrite() {
        const std::vector<FailedWrite>& writes = env_.failedWrites();
        if (writes.size() <= failedWritesSeen_) return std::nullopt;
        const FailedWrite& first = writes[failedWritesSeen_];
        failedWritesSeen_ = writes.size();
        return Failure{first.what + " was not saved (" + first.reason + ")"};
    }

    std::int64_t frame() const { return world_.time().frameCount; }
    void say(const std::string& text) { env_.transcript().line("[" + std::to_string(frame()) + "] " + text); }
    void detail(const std::string& text) { env_.transcript().line("  " + text); }

    // Says so once, on the transcript, when a signal has asked the run to stop.
    bool interrupted() {
        const int interruptedBy = StopSignalWatch::requested();
        if (!interruptedBy) return false;
        if (!interruptSaid_)
            env_.transcript().line(scriptName_ + ": interrupted (" + (interruptedBy == SIGINT ? "SIGINT" : "SIGTERM") +
                                   ") at frame " + std::to_string(frame()));
        interruptSaid_ = true;
        return true;
    }

    // ---- what the commands read and change (script::RunContext)

    World& world() override { return world_; }
    SceneObject* find(const std::string& path) override { return paths_.find(world_, path); }
    HeadlessPlatform& platform() override { return env_.platform(); }
    HeadlessDriver& driver() override { return driver_; }
    SimulatedAdNetwork& ads() override { return env_.ads(); }
    const std::string& dataFolder() override { return env_.dataFolder(); }
    std::vector<LogEntry> log() override { return env_.transcript().entries(); }
    std::vector<std::string> events() override { return env_.analytics().events(); }
    void print(const std::string& line) override { detail(line); }

    void runFrames(long long n) override {
        for (long long i = 0; i < n && !quit_ && !interrupted(); ++i) {
            driver_.run(1);
            play_.afterFrame();
            quit_ = Services::application().quitRequested();
        }
    }

    void noticeQuit() override { quit_ = Services::application().quitRequested(); }

    std::optional<Failure> execute(const Command& c) {
        // A full-screen ad holds the game and takes every touch and key, as on a phone; no scene
        // changes under it either.
        if (c.entry->takesInput && env_.ads().coversScreen())
            return Failure{"a full-screen ad (" + std::string(toString(env_.ads().showing())) +
                           ") is on screen and takes all input; wait it out (frames, seconds) or close it (ad finish, "
                           "ad leave) first"};
        if (script::Outcome failed = c.entry->run(c.args, *this)) return Failure{std::move(*failed)};
        return std::nullopt;
    }

    World& world_;
    Play& play_;
    HeadlessDriver driver_;
    HeadlessBackend& env_;
    std::string scriptName_;
    std::size_t failedWritesSeen_ = 0;
    bool interruptSaid_ = false;
    PathLookup paths_;
    bool quit_ = false;
};

void reportErrors(std::ostream& err, const std::string& scriptName, const std::vector<script::ScriptError>& errors) {
    for (const auto& e : errors)
        err << script::where(scriptName, e.line) << ": error: " << printable(e.message) << '\n';
}

}  // namespace

void registerGameTypes() { registerModuleTypes(gameModules()); }

int runScript(const RunOptions& options, std::ostream& out, std::ostream& err) {
    const std::string scriptName = options.scriptName.empty() ? options.scriptPath : options.scriptName;
    if (!(options.frameTime > 0) || options.frameTime > 1.0) {
        err << "error: --frame-time must be more than 0 and at most 1 second\n";
        return kBadInput;
    }
    bool tooLarge = false;
    std::optional<std::string> text = readFile(options.scriptPath, kMaxScriptBytes, &tooLarge);
    if (!text) {
        if (isFolder(options.scriptPath)) {
            err << "error: the script " << options.scriptPath << " is a folder, not a play script\n";
        } else if (tooLarge) {
            err << "error: the script is larger than 1 MiB: " << options.scriptPath << '\n';
        } else {
            FileRead read = readWholeFile(options.scriptPath, kMaxScriptBytes);
            err << "error: cannot read the script " << options.scriptPath
                << (read.status == FileRead::Status::Missing ? ": there is no such file"
                    : read.error.empty()                     ? std::string()
                                                             : " (" + read.error + ")")
                << '\n';
        }
        return kBadInput;
    }
    script::ParsedScript parsed = script::parseScript(*text);

    registerModuleTypes(gameModules());
    // Before the backend, so that its end (raising a signal again) comes after the run's.
    StopSignalWatch watch;
    HeadlessBackend env(out);

    std::unique_ptr<Content> content = openGameContent(options.contentDir, err);
    if (!content) {
        reportErrors(err, scriptName, parsed.errors);
        return kBadInput;
    }
    std::vector<script::ScriptError> errors = parsed.errors;
    for (auto& e : script::checkScript(parsed.commands, *content, options.frameTime)) errors.push_back(std::move(e));
    std::stable_sort(errors.begin(), errors.end(), [](const auto& a, const auto& b) { return a.line < b.line; });
    const int sceneCount = static_cast<int>(content->scenes().size());
    if (options.scene < 0 || options.scene >= sceneCount) {
        err << "error: --scene " << options.scene << ": the build list has " << sceneCount << " scenes\n";
        reportErrors(err, scriptName, errors);
        return kBadInput;
    }
    if (!errors.empty()) {
        reportErrors(err, scriptName, errors);
        return kBadInput;
    }
    if (!env.prepare(options, err)) return kBadInput;

    int code = kPassed;
    std::string error;
    std::unique_ptr<Play> play = openPlay(content.get(), env, {env.runSetup(options), options.scene}, error, code);
    if (!play) {
        err << error << '\n';
        return code;
    }
    Session session(*play, env, options, scriptName);
    session.settle();
    code = session.run(parsed.commands);
    play->end();
    return code;
}

}  // namespace bg
