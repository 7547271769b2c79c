#include "app/Runner.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <memory>
#include <optional>
#include <sstream>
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
#include "app/RunnerInspect.h"
#include "app/RunnerObserve.h"
#include "app/RunnerAds.h"
#include "app/RunnerDevice.h"
#include "app/Script.h"
#include "app/StopSignal.h"
#include "core/models/Audio.h"
#include "core/base/Fault.h"
#include "core/base/Files.h"
#include "core/Input.h"
#include "core/base/Log.h"
#include "core/base/Printable.h"
#include "core/Prefs.h"
#include "core/Run.h"
#include "core/content/SceneFile.h"
#include "core/Services.h"
#include "core/models/Widgets.h"
#include "core/World.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/headless/HeadlessPlatform.h"

namespace bg {
namespace {

using script::Command;
using script::Op;

// ---------------------------------------------------------------- checks that need the content

std::string argKindWord(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "no argument";
        case ArgKind::Bool: return "a bool";
        case ArgKind::Int: return "an int";
        case ArgKind::Float: return "a float";
        case ArgKind::String: return "a string";
        case ArgKind::Object: return "an object";
    }
    return "?";
}

// The operation a `call` line runs: exact argument kind first; an int also fits a float.
const OperationInfo* findCallOperation(const TypeInfo& type, const Command& c, Arg& arg) {
    arg = c.arg;
    if (const OperationInfo* op = type.findOperation(c.operation, kindOf(arg))) return op;
    if (auto* i = std::get_if<int>(&c.arg)) {
        if (const OperationInfo* op = type.findOperation(c.operation, ArgKind::Float)) {
            arg = static_cast<float>(*i);
            return op;
        }
    }
    return nullptr;
}

std::string checkCall(const Command& c) {
    const TypeInfo* type = TypeRegistry::global().find(c.typeName);
    if (!type) return "call: no component type is registered as \"" + c.typeName + "\"";
    if (!type->hasOperation(c.operation)) {
        std::string ops;
        for (const OperationInfo& op : type->operations()) {
            if (ops.find(" " + op.name + ",") != std::string::npos) continue;
            ops += " " + op.name + ",";
        }
        if (!ops.empty()) ops.pop_back();
        return "call: " + c.typeName + " has no operation \"" + c.operation + "\"" +
               (ops.empty() ? std::string(" (it has none)") : " (operations:" + ops + ")");
    }
    Arg arg;
    if (!findCallOperation(*type, c, arg)) {
        std::string kinds;
        for (const OperationInfo& op : type->operations())
            if (op.name == c.operation) kinds += (kinds.empty() ? "" : " or ") + argKindWord(op.arg);
        return "call: " + c.typeName + "." + c.operation + " takes " + kinds + ", not " + argKindWord(kindOf(c.arg));
    }
    return {};
}

// The frames whose end reaches `seconds`; the epsilon keeps 1.0 at 1/60 to 60 frames. A double:
// a tiny frame time makes it too large for an integer (checkAgainstFrameTime rejects those).
double framesFor(double seconds, double frameTime) { return std::ceil(seconds / frameTime - 1e-9); }

// `seconds` lines that would run more frames than one command may, at this run's frame time.
std::vector<script::ScriptError> checkAgainstFrameTime(const std::vector<Command>& commands, double frameTime) {
    std::vector<script::ScriptError> errors;
    for (const Command& c : commands) {
        if (c.op == Op::FrameTime) frameTime = c.seconds;  // later seconds lines run at the new frame time
        if (c.op != Op::Seconds || framesFor(c.seconds, frameTime) <= static_cast<double>(script::kMaxFramesPerCommand))
            continue;
        auto number = [](double v) {
            std::ostringstream text;
            text << std::setprecision(10) << v;
            return text.str();
        };
        errors.push_back({c.line, "seconds: " + number(c.seconds) + " at a frame time of " + number(frameTime) +
                                      " is more than " + std::to_string(script::kMaxFramesPerCommand) + " frames"});
    }
    return errors;
}

std::vector<script::ScriptError> checkAgainstContent(const std::vector<Command>& commands, const Content& content) {
    std::vector<script::ScriptError> errors;
    const int sceneCount = static_cast<int>(content.scenes().size());
    for (const Command& c : commands) {
        std::string problem;
        if (c.op == Op::Call) {
            problem = checkCall(c);
        } else if (c.op == Op::Scene) {
            if (c.sceneIndex >= sceneCount)
                problem = "scene: there is no scene " + std::to_string(c.sceneIndex) + " (the build list has " +
                          std::to_string(sceneCount) + ")";
            else if (c.sceneIndex < 0 && content.sceneIndex(c.text) < 0)
                problem = "scene: no scene in the build list is named " + script::quote(c.text);
        } else if (inspect::isInspectCommand(c.op)) {
            problem = inspect::check(c);
        } else if (observe::isObserveCommand(c.op)) {
            problem = observe::check(c);
        }
        if (!problem.empty()) errors.push_back({c.line, std::move(problem)});
    }
    return errors;
}

// ---------------------------------------------------------------- the session

// What stopped a command: an expectation that did not hold, or a step that could not be taken.
struct Failure {
    std::string what;
};

std::string inactiveReason(const SceneObject& object) {
    if (!object.activeSelf()) return object.path() + " is inactive";
    for (const SceneObject* p = object.parent(); p; p = p->parent())
        if (!p->activeSelf()) return object.path() + " is inactive (" + p->path() + " is inactive)";
    return object.path() + " is inactive";
}

Reachability toReachability(script::NetworkKind kind) {
    switch (kind) {
        case script::NetworkKind::None: return Reachability::NotReachable;
        case script::NetworkKind::Carrier: return Reachability::CarrierData;
        case script::NetworkKind::Local: return Reachability::LocalNetwork;
    }
    return Reachability::NotReachable;
}

bool sameFloat(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

class Session {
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
                if (runner::runsAfterQuit(commands[i + 1].op)) continue;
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

    void runFrames(long long n) {
        for (long long i = 0; i < n && !quit_ && !interrupted(); ++i) {
            driver_.run(1);
            play_.afterFrame();
            quit_ = Services::application().quitRequested();
        }
    }

    SceneObject* object(const std::string& path, std::optional<Failure>& failure) {
        SceneObject* o = paths_.find(world_, path);
        if (!o) failure = Failure{"no object at " + path};
        return o;
    }

    template <class W>
    W* widget(const std::string& path, const char* kind, std::optional<Failure>& failure) {
        SceneObject* o = object(path, failure);
        if (!o) return nullptr;
        W* w = o->getComponent<W>();
        if (!w) failure = Failure{path + " has no " + kind};
        return w;
    }

    std::optional<Failure> execute(const Command& c) {
        std::optional<Failure> failure;
        // A full-screen ad holds the game and takes every touch and key, as on a phone; no scene
        // changes under it either.
        if ((c.op == Op::Press || c.op == Op::KeyBack || c.op == Op::Move || c.op == Op::Scene) &&
            env_.ads().coversScreen())
            return Failure{"a full-screen ad (" + std::string(toString(env_.ads().showing())) +
                           ") is on screen and takes all input; wait it out (frames, seconds) or close it (ad finish, "
                           "ad leave) first"};
        switch (c.op) {
            case Op::Frames: runFrames(c.count); break;
            case Op::Seconds: {
                runFrames(static_cast<long long>(framesFor(c.seconds, driver_.frameTime())));
                break;
            }
            case Op::Press: {
                Button* b = widget<Button>(c.path, "Button", failure);
                if (!b) break;
                if (!b->click()) {
                    if (!b->object().activeInHierarchy()) failure = Failure{"the button cannot be pressed: " + inactiveReason(b->object())};
                    else if (!b->enabled()) failure = Failure{"the button cannot be pressed: its Button is disabled"};
                    else if (!b->interactable) failure = Failure{"the button cannot be pressed: it is not interactable"};
                    else failure = Failure{"the button cannot be pressed"};
                }
                quit_ = Services::application().quitRequested();
                break;
            }
            case Op::Call: {
                SceneObject* o = object(c.path, failure);
                if (!o) break;
                const TypeInfo* type = TypeRegistry::global().find(c.typeName);
                Component* component = type ? o->getComponent(*type) : nullptr;
                if (!component) {
                    failure = Failure{c.path + " has no " + c.typeName};
                    break;
                }
                Arg arg;
                const OperationInfo* op = findCallOperation(*type, c, arg);
                if (!op) {  // checked before the run; kept for safety
                    failure = Failure{checkCall(c)};
                    break;
                }
                if (!c.argPath.empty()) {
                    SceneObject* given = object(c.argPath, failure);
                    if (!given) break;
                    arg = Weak<SceneObject>(given);
                }
                // A fault inside is the game's: logged like any other, and the script goes on.
                faultBoundary(c.path + " (" + c.typeName + ")." + c.operation, [&] { op->call(*component, arg); });
                quit_ = Services::application().quitRequested();
                break;
            }
            case Op::KeyBack: Input::pressBack(); break;
            case Op::Scene: {
                int index = c.sceneIndex >= 0 ? c.sceneIndex : world_.sceneIndex(c.text);
                if (!world_.loadScene(index)) {
                    failure = Failure{"the scene change was refused"};
                    break;
                }
                runFrames(1);
                if (world_.activeSceneIndex() != index)
                    failure = Failure{"the scene did not change (the active scene is " +
                                      script::quote(world_.activeSceneName()) + ")"};
                break;
            }
            case Op::PrefSet: {
                if (auto* i = std::get_if<int>(&c.value)) Prefs::setInt(c.text, *i);
                else if (auto* f = std::get_if<float>(&c.value)) Prefs::setFloat(c.text, *f);
                else Prefs::setString(c.text, std::get<std::string>(c.value));
                break;
            }
            case Op::PrefExpect: failure = expectPref(c); break;
            case Op::PrefDelete: Prefs::deleteKey(c.text); break;
            case Op::DeviceMemory: env_.platform().setSystemMemoryMB(static_cast<int>(c.count)); break;
            case Op::Screen:
                env_.platform().setScreen(static_cast<int>(c.numbers[0]), static_cast<int>(c.numbers[1]));
                break;
            case Op::SafeArea:
                env_.platform().setSafeArea(static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]),
                                            static_cast<float>(c.numbers[2]), static_cast<float>(c.numbers[3]));
                break;
            case Op::Network: env_.platform().setReachability(toReachability(c.network)); break;
            case Op::Ping:
                env_.platform().setPingMs(c.count < 0 ? std::nullopt : std::optional<int>(static_cast<int>(c.count)));
                break;
            case Op::ExpectActive:
            case Op::ExpectInactive: {
                SceneObject* o = object(c.path, failure);
                if (!o) break;
                bool want = c.op == Op::ExpectActive;
                if (o->activeInHierarchy() != want)
                    failure = Failure{want ? inactiveReason(*o) : c.path + " is active"};
                break;
            }
            case Op::ExpectText: {
                TextLabel* label = widget<TextLabel>(c.path, "TextLabel", failure);
                if (label && label->text != c.text) failure = Failure{"saw " + script::quote(label->text)};
                break;
            }
            case Op::ExpectFill: {
                Image* image = widget<Image>(c.path, "Image", failure);
                if (image && std::fabs(image->fillAmount() - c.numbers[0]) > 0.001)
                    failure = Failure{"saw " + script::formatValue(PrefValue(image->fillAmount()))};
                break;
            }
            case Op::ExpectLog: {
                auto entries = env_.transcript().entries();
                bool found = std::any_of(entries.begin(), entries.end(), [&](const LogEntry& e) {
                    return e.message.find(c.text) != std::string::npos;
                });
                if (!found) failure = Failure{"no log line so far contains " + script::quote(c.text)};
                break;
            }
            case Op::ExpectEvent: {
                auto events = env_.analytics().events();
                if (std::find(events.begin(), events.end(), c.text) == events.end()) {
                    std::string seen;
                    for (const auto& e : events) seen += (seen.empty() ? "" : ", ") + script::quote(e);
                    failure = Failure{"events so far: " + (seen.empty() ? std::string("none") : seen)};
                }
                break;
            }
            case Op::ExpectSound: {
                if (env_.platform().audio().playCount(c.text) == 0) {
                    std::string seen;
                    for (const auto& call : env_.platform().audio().calls()) {
                        if (call.kind != HeadlessAudioDevice::Kind::Play) continue;
                        std::string q = script::quote(call.clip);
                        if (seen.find(q) == std::string::npos) seen += (seen.empty() ? "" : ", ") + q;
                    }
                    failure = Failure{"clips played so far: " + (seen.empty() ? std::string("none") : seen)};
                }
                break;
            }
            case Op::Print: print(c.print); break;
            case Op::ExpectField:
            case Op::PrintField:
            case Op::ExpectEnabled:
            case Op::ExpectDisabled:
            case Op::ExpectSetting:
            case Op::PrintSettings:
            case Op::Move:
                if (auto seen = inspect::run(c, world_, paths_, [this](const std::string& line) { detail(line); }))
                    failure = Failure{*seen};
                break;
            case Op::AdFinish: failure = adCommand(c); break;
            case Op::AdLeave: failure = adCommand(c); break;
            case Op::AdFill: failure = adCommand(c); break;
            case Op::AdLatency: failure = adCommand(c); break;
            case Op::AdFailShow: failure = adCommand(c); break;
            case Op::ExpectAdShowing: failure = adCommand(c); break;
            case Op::ExpectBanner: failure = adCommand(c); break;
            case Op::PrintAds: failure = adCommand(c); break;
            case Op::ClockSet: failure = device(c); break;
            case Op::ClockAdvance: failure = device(c); break;
            case Op::Platform: failure = device(c); break;
            case Op::FrameTime: failure = device(c); break;
            case Op::ExpectOpened: failure = device(c); break;
            case Op::ExpectQuit: failure = device(c); break;
            case Op::ExpectMaterial:
            case Op::ExpectNoEvent:
            case Op::ExpectNoLog:
            case Op::ExpectLogBefore:
            case Op::PrintFile:
            case Op::PrintAdCalls:
            case Op::TimeScale:
            case Op::Disable:
            case Op::Enable: failure = observed(c); break;
        }
        return failure;
    }

    std::optional<Failure> observed(const Command& c) {
        observe::Context context{world_, paths_, env_.ads(), env_.dataFolder(),
                                 [this] { return env_.transcript().entries(); },
                                 [this] { return env_.analytics().events(); },
                                 [this](const std::string& line) { detail(line); }};
        if (auto seen = observe::run(c, context)) return Failure{*seen};
        return std::nullopt;
    }

    std::optional<Failure> adCommand(const Command& c) {
        auto failed = runner_ads::run(c, env_.ads(), [this](const std::string& line) { detail(line); });
        if (!failed) return std::nullopt;
        return Failure{*failed};
    }

    std::optional<Failure> device(const Command& c) {
        if (auto seen = runner::runDeviceCommand(c, env_.platform(), driver_)) return Failure{*seen};
        return std::nullopt;
    }

    std::optional<Failure> expectPref(const Command& c) {
        const PrefValue* have = Prefs::store().find(c.text);
        if (!have) return Failure{c.text + " is not set"};
        if (have->index() != c.value.index())
            return Failure{c.text + " holds " + std::string(toString(typeOf(*have))) + " " + script::formatValue(*have)};
        bool same = std::holds_alternative<float>(c.value)
                        ? sameFloat(std::get<float>(*have), std::get<float>(c.value), 1e-5)
                        : *have == c.value;
        if (!same) return Failure{c.text + " is " + script::formatValue(*have)};
        return std::nullopt;
    }

    void print(script::PrintWhat what) {
        switch (what) {
            case script::PrintWhat::Prefs: {
                auto entries = Prefs::store().entries();
                if (entries.empty()) detail("(no preferences)");
                for (const auto& [key, value] : entries)
                    detail(key + " = " + std::string(toString(typeOf(value))) + " " + script::formatValue(value));
                break;
            }
            case script::PrintWhat::Log: {
                auto entries = env_.transcript().entries();
                if (entries.empty()) detail("(no log lines)");
                for (const auto& e : entries) detail(formatLogLine(e));
                break;
            }
            case script::PrintWhat::Events: {
                auto events = env_.analytics().events();
                if (events.empty()) detail("(no events)");
                for (const auto& e : events) detail(script::quote(e));
                break;
            }
            case script::PrintWhat::Scene: {
                detail("scene " + std::to_string(world_.activeSceneIndex()) + " " +
                       script::quote(world_.activeSceneName()));
                for (SceneObject* root : world_.roots())
                    if (!root->destroyRequested()) printObject(*root, 1);
                break;
            }
        }
    }

    static std::string describeComponent(const Component& c) {
        std::string s(c.typeName());
        if (auto* label = dynamic_cast<const TextLabel*>(&c)) s += " " + script::quote(label->text);
        if (auto* image = dynamic_cast<const Image*>(&c)) s += " fill " + script::formatValue(PrefValue(image->fillAmount()));
        if (auto* button = dynamic_cast<const Button*>(&c); button && !button->interactable) s += " not interactable";
        if (!c.enabled()) s += " (disabled)";
        return s;
    }

    void printObject(const SceneObject& o, int depth) {
        std::string line(static_cast<std::size_t>(depth - 1) * 2, ' ');
        line += o.name();
        if (!o.activeSelf()) line += " (inactive)";
        if (o.keptAcrossLoads()) line += " (kept)";
        std::string parts;
        for (const auto& c : o.components())
            if (c) parts += (parts.empty() ? "" : ", ") + describeComponent(*c);
        if (!parts.empty()) line += "  [" + parts + "]";
        detail(line);
        for (const SceneObject* child : o.children())
            if (!child->destroyRequested()) printObject(*child, depth + 1);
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
    for (auto& e : checkAgainstContent(parsed.commands, *content)) errors.push_back(std::move(e));
    for (auto& e : checkAgainstFrameTime(parsed.commands, options.frameTime)) errors.push_back(std::move(e));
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
