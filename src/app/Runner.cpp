#include "app/Runner.h"

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ads/AdSdk.h"
#include "ads/SimulatedAdNetwork.h"
#include "analytics/AnalyticsSdk.h"
#include "analytics/LocalAnalyticsSdk.h"
#include "app/Modules.h"
#include "app/RunSetup.h"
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
#include "core/models/Animation.h"
#include "core/Services.h"
#include "core/models/Tween.h"
#include "core/World.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sqlite/SqlitePreferenceStore.h"

namespace bg {
namespace {

using script::Command;

// ---------------------------------------------------------------- transcript

// The run's one output: log entries and the runner's own lines, in the order they happen.
// Log entries can arrive from worker threads, so everything goes through one lock.
class TranscriptSink final : public LogSink {
public:
    explicit TranscriptSink(std::ostream& out) : out_(out) {}

    // Every occurrence of `from` in log messages is printed as `to` (the temporary data folder).
    void substitute(std::string from, std::string to) {
        std::lock_guard lock(mutex_);
        from_ = std::move(from);
        to_ = std::move(to);
    }

    // From now on nothing is printed or kept: the run's teardown is not part of its transcript.
    void mute() {
        std::lock_guard lock(mutex_);
        muted_ = true;
    }

    void write(const LogEntry& entry) override {
        std::lock_guard lock(mutex_);
        if (muted_) return;
        LogEntry e = entry;
        if (!from_.empty()) {
            for (std::size_t at = e.message.find(from_); at != std::string::npos; at = e.message.find(from_, at)) {
                e.message.replace(at, from_.size(), to_);
                at += to_.size();
            }
        }
        out_ << formatLogLine(e) << '\n' << std::flush;  // what a crash leaves shows how far the run got
        entries_.push_back(std::move(e));
    }

    void line(const std::string& text) {
        std::lock_guard lock(mutex_);
        if (!muted_) out_ << text << '\n' << std::flush;
    }

    std::vector<LogEntry> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }

private:
    mutable std::mutex mutex_;
    std::ostream& out_;
    std::vector<LogEntry> entries_;
    std::string from_, to_;
    bool muted_ = false;
};

// ---------------------------------------------------------------- sound in the transcript

// Passes every call on to the headless recorder and prints it, so a transcript shows what would
// be heard: "[12] audio: play "click" at Canvas/Next".
class TranscriptAudio final : public AudioDevice {
public:
    TranscriptAudio(HeadlessAudioDevice& recorder, TranscriptSink& transcript)
        : recorder_(recorder), transcript_(transcript) {}

    void play(const AudioSource& s) override {
        recorder_.play(s);
        say("play", s);
    }
    void stop(const AudioSource& s) override {
        recorder_.stop(s);
        say("stop", s);
    }
    void changed(const AudioSource& s) override {
        recorder_.changed(s);
        say("change", s);
    }
    void setMasterVolume(float volume) override {
        recorder_.setMasterVolume(volume);
        transcript_.line("[" + std::to_string(Log::frame()) + "] audio: master volume " +
                         script::formatValue(PrefValue(volume)));
    }
    void channelChanged(AudioChannel channel) override {
        transcript_.line("[" + std::to_string(Log::frame()) + "] audio: " + (channel == AudioChannel::Music ? "music" : "effects") +
                         " volume " + script::formatValue(PrefValue(Audio::channelVolume(channel))));
    }
    void setPaused(bool paused) override {
        recorder_.setPaused(paused);
        transcript_.line("[" + std::to_string(Log::frame()) + "] audio: " + (paused ? "paused" : "resumed"));
    }

private:
    void say(const char* what, const AudioSource& s) {
        std::string text = "[" + std::to_string(Log::frame()) + "] audio: " + what + " " +
                           (s.clip ? script::quote(s.clip->name()) : std::string("(no clip)")) + " at " +
                           s.object().path() + " volume " + script::formatValue(PrefValue(s.volume));
        if (s.loop) text += " looping";
        transcript_.line(text);
    }

    HeadlessAudioDevice& recorder_;
    TranscriptSink& transcript_;
};

// ---------------------------------------------------------------- game-wide state of a run

// The runner's part of a run: the transcript as a log sink from the start (content problems are
// logged before the run begins), then the run itself (core/Run.h) with the runner's preference
// store, analytics and headless platform installed in it. Everything is put back at the end.
class RunEnvironment {
public:
    explicit RunEnvironment(std::ostream& out) : sink_(std::make_shared<TranscriptSink>(out)) {
        previousLogEnabled_ = Log::enabled();
        Log::setEnabled(true);
        Log::setFrame(0);
        Log::addSink(sink_);
    }

    // Data folder, preference store, analytics and platform. False (reported to `err`) if the
    // data folder cannot be made.
    bool open(const RunOptions& options, std::ostream& err) {
        if (!options.dataDir.empty()) {
            if (std::string why; !makeFolders(options.dataDir, &why)) {
                err << "error: the data folder " << options.dataDir << " cannot be made: " << why << '\n';
                return false;
            }
            sqliteStore_ = SqlitePreferenceStore::open(joinPath(options.dataDir, kPreferenceFileName));
        }
        // Without --data-dir the run makes a temporary folder and a memory store, both gone after it.
        run_ = std::make_unique<Run>(gameModules(), RunSetup{sqliteStore_.get(), options.dataDir, options.seed});
        const std::string& folder = run_->dataFolder();
        if (folder.empty()) {
            err << "error: could not make a temporary data folder\n";
            return false;
        }
        if (run_->ownsDataFolder()) sink_->substitute(folder, "<data>");
        analytics_ = &run_->keep(std::make_unique<MainThreadAnalytics>(folder));
        AnalyticsSdk::install(analytics_);
        // Seeded from the run's seed, which the run set as it started.
        ads_ = &run_->keep(std::make_unique<SimulatedAdNetwork>());
        AdSdk::install(ads_);
        platform_ = &run_->keep(std::make_unique<HeadlessPlatform>());
        TranscriptAudio& audio = run_->keep(std::make_unique<TranscriptAudio>(platform_->audio(), *sink_));
        Audio::install(&audio);
        run_->atEnd([] { Audio::install(nullptr); });  // before the device goes
        return true;
    }

    ~RunEnvironment() {
        run_.reset();
        sqliteStore_.reset();
        Log::removeSink(sink_);
        Log::setEnabled(previousLogEnabled_);
        Log::setFrame(0);
    }

    TranscriptSink& transcript() { return *sink_; }
    MainThreadAnalytics& analytics() { return *analytics_; }
    SimulatedAdNetwork& ads() { return *ads_; }
    HeadlessPlatform& platform() { return *platform_; }
    const std::string& dataFolder() const { return run_->dataFolder(); }
    World& world() { return run_->world(); }
    const std::vector<FailedWrite>& failedWrites() const { return run_->failedWrites(); }

private:
    std::shared_ptr<TranscriptSink> sink_;
    bool previousLogEnabled_ = true;
    std::unique_ptr<SqlitePreferenceStore> sqliteStore_;
    std::unique_ptr<Run> run_;
    MainThreadAnalytics* analytics_ = nullptr;
    SimulatedAdNetwork* ads_ = nullptr;
    HeadlessPlatform* platform_ = nullptr;
};

// ---------------------------------------------------------------- the session

// What stopped a command: an expectation that did not hold, or a step that could not be taken.
struct Failure {
    std::string what;
};

class Session final : public script::RunContext {
public:
    Session(World& world, RunEnvironment& env, const RunOptions& options, std::string scriptName)
        : world_(world), driver_(world, options.frameTime), env_(env), scriptName_(std::move(scriptName)) {
        env_.platform().attach(&world);
    }
    ~Session() { env_.platform().attach(nullptr); }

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
    void settle() { env_.analytics().deliver(); }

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
            env_.analytics().deliver();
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
    HeadlessDriver driver_;
    RunEnvironment& env_;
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
    // Before the environment, so that its end (raising a signal again) comes after the run's.
    StopSignalWatch watch;
    RunEnvironment env(out);

    std::vector<ContentProblem> problems;
    std::unique_ptr<Content> content = Content::open(options.contentDir, problems);
    if (content) content->validateAll(problems);
    if (!problems.empty() || !content) {
        for (const auto& p : problems) err << p.text() << '\n';
        if (problems.empty()) err << "error: the content folder " << options.contentDir << " cannot be opened\n";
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
    if (!env.open(options, err)) return kBadInput;

    int code = kPassed;
    {
        World& world = env.world();
        world.system<TweenSystem>();  // the game's tweens run in the world's own system
        installAnimationSource(*content);
        world.setBuildList(content->buildList());
        Session session(world, env, options, scriptName);
        if (!world.openScene(options.scene)) {
            err << "error: scene " << options.scene << " could not be opened\n";
            code = kBadInput;
        } else {
            session.settle();
            code = session.run(parsed.commands);
        }
        world.reportRepeatedFaults();
        env.transcript().mute();
        world.clear();
        env.analytics().deliver();
    }
    return code;
}

}  // namespace bg
