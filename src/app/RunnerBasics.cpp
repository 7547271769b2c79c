#include "app/RunnerBasics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <sstream>

#include "app/Script.h"
#include "core/Input.h"
#include "core/World.h"
#include "core/base/Fault.h"
#include "core/base/Numbers.h"
#include "core/content/SceneFile.h"
#include "core/models/Widgets.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/headless/HeadlessPlatform.h"

namespace bg::basics {

using script::CheckContext;
using script::Line;
using script::Outcome;
using script::RunContext;
using script::quote;
using script::toInteger;
using script::toNumber;
using script::usage;

std::string inactiveReason(const SceneObject& object) {
    if (!object.activeSelf()) return object.path() + " is inactive";
    for (const SceneObject* p = object.parent(); p; p = p->parent())
        if (!p->activeSelf()) return object.path() + " is inactive (" + p->path() + " is inactive)";
    return object.path() + " is inactive";
}

namespace {

// ---------------------------------------------------------------- time

// The frames whose end reaches `seconds`; the epsilon keeps 1.0 at 1/60 to 60 frames. A double:
// a tiny frame time makes it too large for an integer (the check refuses those).
double framesFor(double seconds, double frameTime) { return std::ceil(seconds / frameTime - 1e-9); }

std::string parseFrames(const Line& w, Frames& a) {
    if (!w.count(2)) return usage("frames N");
    auto n = toInteger(w[1]);
    if (!n || *n < 0) return "frames: N must be a whole number of frames, 0 or more (got " + quote(w[1].text) + ")";
    if (*n > script::kMaxFramesPerCommand)
        return "frames: " + w[1].text + " is more than " + std::to_string(script::kMaxFramesPerCommand) + " frames";
    a.count = *n;
    return {};
}

std::string parseSeconds(const Line& w, Seconds& a) {
    if (!w.count(2)) return usage("seconds S");
    auto s = toNumber(w[1]);
    if (!s || *s < 0) return "seconds: S must be a number of seconds, 0 or more (got " + quote(w[1].text) + ")";
    if (*s > script::kMaxSecondsPerCommand) return "seconds: " + w[1].text + " is more than 100000 seconds";
    a.seconds = *s;
    return {};
}

// A `seconds` line that would run more frames than one command may, at the frame time in force.
std::string checkSeconds(const Seconds& a, CheckContext& context) {
    if (framesFor(a.seconds, context.frameTime) <= static_cast<double>(script::kMaxFramesPerCommand)) return {};
    auto number = [](double v) {
        std::ostringstream text;
        text << std::setprecision(10) << v;
        return text.str();
    };
    return "seconds: " + number(a.seconds) + " at a frame time of " + number(context.frameTime) + " is more than " +
           std::to_string(script::kMaxFramesPerCommand) + " frames";
}

// ---------------------------------------------------------------- input

SceneObject* object(RunContext& run, const std::string& path, Outcome& failure) {
    SceneObject* o = run.find(path);
    if (!o) failure = "no object at " + path;
    return o;
}

template <class W>
W* widget(RunContext& run, const std::string& path, const char* kind, Outcome& failure) {
    SceneObject* o = object(run, path, failure);
    if (!o) return nullptr;
    W* w = o->getComponent<W>();
    if (!w) failure = path + " has no " + kind;
    return w;
}

std::string parsePress(const Line& w, Press& a) {
    if (!w.count(2)) return usage("press PATH");
    if (w[1].text.empty()) return "the path is empty";
    a.path = w[1].text;
    return {};
}

Outcome runPress(const Press& a, RunContext& run) {
    Outcome failure;
    if (Button* b = widget<Button>(run, a.path, "Button", failure); b && !b->click()) {
        if (!b->object().activeInHierarchy()) failure = "the button cannot be pressed: " + inactiveReason(b->object());
        else if (!b->enabled()) failure = "the button cannot be pressed: its Button is disabled";
        else if (!b->interactable) failure = "the button cannot be pressed: it is not interactable";
        else failure = "the button cannot be pressed";
    }
    run.noticeQuit();
    return failure;
}

bool looksLikeFloat(const std::string& s) { return s.find_first_of(".eE") != std::string::npos; }

std::string parseCall(const Line& w, Call& a) {
    if (w.size() < 3 || w.size() > 4) return usage("call PATH TYPE.OP [ARG]");
    a.path = w[1].text;
    if (a.path.empty()) return "the path is empty";
    const std::string& target = w[2].text;
    std::size_t dot = target.find('.');
    if (w[2].quoted || dot == std::string::npos || dot == 0 || dot + 1 == target.size() ||
        target.find('.', dot + 1) != std::string::npos)
        return "call: the operation is written TYPE.OP, e.g. Wallet.addCoins (got " + quote(target) + ")";
    a.typeName = target.substr(0, dot);
    a.operation = target.substr(dot + 1);
    if (w.size() == 4) {
        const script::Word& arg = w[3];
        if (arg.quoted) {
            a.arg = arg.text;
        } else if (arg.text.starts_with('@')) {
            if (arg.text.size() == 1) return "call: @ must be followed by an object path, e.g. @Canvas/Panel";
            a.arg = Weak<SceneObject>();
            a.argPath = arg.text.substr(1);
        } else if (arg.text == "true" || arg.text == "false") {
            a.arg = arg.text == "true";
        } else if (auto i = toInteger(arg); i && !looksLikeFloat(arg.text)) {
            if (*i < INT32_MIN || *i > INT32_MAX) return "call: " + arg.text + " does not fit an int";
            a.arg = static_cast<int>(*i);
        } else if (auto f = toNumber(arg)) {
            if (!fitsFloat(*f)) return "call: " + arg.text + " does not fit a float";
            a.arg = toFloat(*f);
        } else {
            return "call: ARG is an int, a float, true, false, a \"quoted string\" or @PATH (got " + quote(arg.text) + ")";
        }
    }
    return {};
}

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
const OperationInfo* findCallOperation(const TypeInfo& type, const Call& a, Arg& arg) {
    arg = a.arg;
    if (const OperationInfo* op = type.findOperation(a.operation, kindOf(arg))) return op;
    if (auto* i = std::get_if<int>(&a.arg)) {
        if (const OperationInfo* op = type.findOperation(a.operation, ArgKind::Float)) {
            arg = static_cast<float>(*i);
            return op;
        }
    }
    return nullptr;
}

// Whether the registered types have the operation, with an argument of this kind: "" when they do.
std::string callProblem(const Call& a) {
    const TypeInfo* type = TypeRegistry::global().find(a.typeName);
    if (!type) return "call: no component type is registered as \"" + a.typeName + "\"";
    if (!type->hasOperation(a.operation)) {
        std::string ops;
        for (const OperationInfo& op : type->operations()) {
            if (ops.find(" " + op.name + ",") != std::string::npos) continue;
            ops += " " + op.name + ",";
        }
        if (!ops.empty()) ops.pop_back();
        return "call: " + a.typeName + " has no operation \"" + a.operation + "\"" +
               (ops.empty() ? std::string(" (it has none)") : " (operations:" + ops + ")");
    }
    Arg arg;
    if (!findCallOperation(*type, a, arg)) {
        std::string kinds;
        for (const OperationInfo& op : type->operations())
            if (op.name == a.operation) kinds += (kinds.empty() ? "" : " or ") + argKindWord(op.arg);
        return "call: " + a.typeName + "." + a.operation + " takes " + kinds + ", not " + argKindWord(kindOf(a.arg));
    }
    return {};
}

std::string checkCall(const Call& a, CheckContext&) { return callProblem(a); }

Outcome runCall(const Call& a, RunContext& run) {
    Outcome failure;
    SceneObject* o = object(run, a.path, failure);
    if (!o) return failure;
    const TypeInfo* type = TypeRegistry::global().find(a.typeName);
    Component* component = type ? o->getComponent(*type) : nullptr;
    if (!component) return a.path + " has no " + a.typeName;
    Arg arg;
    const OperationInfo* op = findCallOperation(*type, a, arg);
    if (!op) return callProblem(a);  // checked before the run; kept for safety
    if (!a.argPath.empty()) {
        SceneObject* given = object(run, a.argPath, failure);
        if (!given) return failure;
        arg = Weak<SceneObject>(given);
    }
    // A fault inside is the game's: logged like any other, and the script goes on.
    faultBoundary(a.path + " (" + a.typeName + ")." + a.operation, [&] { op->call(*component, arg); });
    run.noticeQuit();
    return std::nullopt;
}

std::string parseKeyBack(const Line& w, KeyBack&) {
    if (!w.count(2) || w[1].quoted) return usage("key back");
    return {};
}

// ---------------------------------------------------------------- scenes

std::string parseScene(const Line& w, Scene& a) {
    if (!w.count(2)) return usage("scene INDEX|NAME");
    if (auto i = toInteger(w[1])) {
        if (*i < 0 || *i > INT32_MAX) return "scene: the index must be 0 or more";
        a.index = static_cast<int>(*i);
    } else {
        if (w[1].text.empty()) return "scene: the name is empty";
        a.name = w[1].text;
    }
    return {};
}

std::string checkScene(const Scene& a, CheckContext& context) {
    const int sceneCount = static_cast<int>(context.content.scenes().size());
    if (a.index >= sceneCount)
        return "scene: there is no scene " + std::to_string(a.index) + " (the build list has " +
               std::to_string(sceneCount) + ")";
    if (a.index < 0 && context.content.sceneIndex(a.name) < 0)
        return "scene: no scene in the build list is named " + quote(a.name);
    return {};
}

Outcome runScene(const Scene& a, RunContext& run) {
    World& world = run.world();
    const int index = a.index >= 0 ? a.index : world.sceneIndex(a.name);
    if (!world.loadScene(index)) return std::string("the scene change was refused");
    run.runFrames(1);
    if (world.activeSceneIndex() != index)
        return "the scene did not change (the active scene is " + quote(world.activeSceneName()) + ")";
    return std::nullopt;
}

// ---------------------------------------------------------------- preferences

std::string parsePref(const Line& w, Pref& a) {
    const std::string& sub = w[1].text;
    std::string form = "pref " + sub + " int|float|string KEY VALUE";
    if (!w.count(5)) return usage(form);
    a.key = w[3].text;
    const std::string& type = w[2].text;
    const script::Word& v = w[4];
    if (type == "int") {
        auto i = toInteger(v);
        if (!i || *i < INT32_MIN || *i > INT32_MAX) return "pref: " + quote(v.text) + " is not an int";
        a.value = static_cast<int>(*i);
    } else if (type == "float") {
        auto f = toNumber(v);
        if (!f) return "pref: " + quote(v.text) + " is not a float";
        if (!fitsFloat(*f)) return "pref: " + v.text + " does not fit a float";
        a.value = toFloat(*f);
    } else if (type == "string") {
        a.value = v.text;
    } else {
        return "pref: the type is int, float or string (got " + quote(type) + ")";
    }
    return {};
}

Outcome runPrefSet(const Pref& a, RunContext&) {
    if (auto* i = std::get_if<int>(&a.value)) Prefs::setInt(a.key, *i);
    else if (auto* f = std::get_if<float>(&a.value)) Prefs::setFloat(a.key, *f);
    else Prefs::setString(a.key, std::get<std::string>(a.value));
    return std::nullopt;
}

bool sameFloat(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

Outcome runPrefExpect(const Pref& a, RunContext&) {
    const PrefValue* have = Prefs::store().find(a.key);
    if (!have) return a.key + " is not set";
    if (have->index() != a.value.index())
        return a.key + " holds " + std::string(toString(typeOf(*have))) + " " + script::formatValue(*have);
    bool same = std::holds_alternative<float>(a.value) ? sameFloat(std::get<float>(*have), std::get<float>(a.value), 1e-5)
                                                       : *have == a.value;
    if (!same) return a.key + " is " + script::formatValue(*have);
    return std::nullopt;
}

std::string parsePrefDelete(const Line& w, PrefDelete& a) {
    if (!w.count(3)) return usage("pref delete KEY");
    a.key = w[2].text;
    return {};
}

// ---------------------------------------------------------------- the device

std::string parseDeviceMemory(const Line& w, DeviceMemory& a) {
    if (!w.count(3)) return usage("device memory MB");
    auto mb = toInteger(w[2]);
    if (!mb || *mb < 0 || *mb > INT32_MAX) return "device memory: MB must be a whole number, 0 or more";
    a.megabytes = static_cast<int>(*mb);
    return {};
}

std::string parseScreen(const Line& w, Screen& a) {
    if (!w.count(3)) return usage("screen W H");
    int* sides[] = {&a.width, &a.height};
    for (std::size_t i = 0; i < 2; ++i) {
        auto v = toInteger(w[1 + i]);
        if (!v || *v <= 0 || *v > 100000) return "screen: W and H are whole numbers of pixels, 1 or more";
        *sides[i] = static_cast<int>(*v);
    }
    return {};
}

std::string parseSafeArea(const Line& w, SafeArea& a) {
    if (!w.count(5)) return usage("safe-area X Y W H");
    float* sides[] = {&a.x, &a.y, &a.width, &a.height};
    for (std::size_t i = 0; i < 4; ++i) {
        auto v = toNumber(w[1 + i]);
        if (!v) return "safe-area: " + quote(w[1 + i].text) + " is not a number";
        if (*v < 0) return "safe-area: X, Y, W and H are 0 or more";
        *sides[i] = static_cast<float>(*v);
    }
    return {};
}

std::string parseNetwork(const Line& w, Network& a) {
    if (!w.count(2)) return usage("network none|carrier|local");
    const std::string& k = w[1].text;
    if (k == "none") a.reachability = Reachability::NotReachable;
    else if (k == "carrier") a.reachability = Reachability::CarrierData;
    else if (k == "local") a.reachability = Reachability::LocalNetwork;
    else return usage("network none|carrier|local");
    return {};
}

std::string parsePing(const Line& w, Ping& a) {
    if (!w.count(2)) return usage("ping MS|none");
    if (w[1].text == "none" && !w[1].quoted) return {};
    auto ms = toInteger(w[1]);
    if (!ms || *ms < 0 || *ms > INT32_MAX) return "ping: MS is a whole number of milliseconds, or none";
    a.milliseconds = static_cast<int>(*ms);
    return {};
}

// ---------------------------------------------------------------- what the screen, log and sound show

std::string parseExpectActive(const Line& w, ExpectActive& a) {
    if (!w.count(3)) return usage("expect " + w[1].text + " PATH");
    a.active = w.variant() == 0;
    a.path = w[2].text;
    return a.path.empty() ? "the path is empty" : std::string();
}

Outcome runExpectActive(const ExpectActive& a, RunContext& run) {
    Outcome failure;
    SceneObject* o = object(run, a.path, failure);
    if (o && o->activeInHierarchy() != a.active) failure = a.active ? inactiveReason(*o) : a.path + " is active";
    return failure;
}

std::string parseExpectText(const Line& w, ExpectText& a) {
    if (!w.count(4) || !w[3].quoted) return usage("expect text PATH \"TEXT\"");
    a.path = w[2].text;
    a.text = w[3].text;
    return a.path.empty() ? "the path is empty" : std::string();
}

Outcome runExpectText(const ExpectText& a, RunContext& run) {
    Outcome failure;
    TextLabel* label = widget<TextLabel>(run, a.path, "TextLabel", failure);
    if (label && label->text != a.text) failure = "saw " + quote(label->text);
    return failure;
}

std::string parseExpectFill(const Line& w, ExpectFill& a) {
    if (!w.count(4)) return usage("expect fill PATH VALUE");
    auto v = toNumber(w[3]);
    if (!v) return "expect fill: " + quote(w[3].text) + " is not a number";
    a.path = w[2].text;
    a.fill = *v;
    return a.path.empty() ? "the path is empty" : std::string();
}

Outcome runExpectFill(const ExpectFill& a, RunContext& run) {
    Outcome failure;
    Image* image = widget<Image>(run, a.path, "Image", failure);
    if (image && std::fabs(image->fillAmount() - a.fill) > 0.001)
        failure = "saw " + script::formatValue(PrefValue(image->fillAmount()));
    return failure;
}

// `expect log|event|sound "TEXT"`: the one quoted word.
std::string quotedText(const Line& w, std::string& text) {
    if (!w.count(3) || !w[2].quoted) return usage("expect " + w[1].text + " \"TEXT\"");
    text = w[2].text;
    return {};
}

Outcome runExpectLog(const ExpectLog& a, RunContext& run) {
    const auto entries = run.log();
    const bool found = std::any_of(entries.begin(), entries.end(),
                                   [&](const LogEntry& e) { return e.message.find(a.text) != std::string::npos; });
    if (!found) return "no log line so far contains " + quote(a.text);
    return std::nullopt;
}

Outcome runExpectEvent(const ExpectEvent& a, RunContext& run) {
    const auto events = run.events();
    if (std::find(events.begin(), events.end(), a.name) != events.end()) return std::nullopt;
    std::string seen;
    for (const auto& e : events) seen += (seen.empty() ? "" : ", ") + quote(e);
    return "events so far: " + (seen.empty() ? std::string("none") : seen);
}

Outcome runExpectSound(const ExpectSound& a, RunContext& run) {
    HeadlessAudioDevice& audio = run.platform().audio();
    if (audio.playCount(a.clip) > 0) return std::nullopt;
    std::string seen;
    for (const auto& call : audio.calls()) {
        if (call.kind != HeadlessAudioDevice::Kind::Play) continue;
        std::string q = quote(call.clip);
        if (seen.find(q) == std::string::npos) seen += (seen.empty() ? "" : ", ") + q;
    }
    return "clips played so far: " + (seen.empty() ? std::string("none") : seen);
}

// `print prefs|log|scene|events`: two words, else the hint of every print form.
std::string parsePrint(const Line& w, Print&) { return w.count(2) ? std::string() : usage(w.hint()); }

Outcome runPrintPrefs(const Print&, RunContext& run) {
    auto entries = Prefs::store().entries();
    if (entries.empty()) run.print("(no preferences)");
    for (const auto& [key, value] : entries)
        run.print(key + " = " + std::string(toString(typeOf(value))) + " " + script::formatValue(value));
    return std::nullopt;
}

Outcome runPrintLog(const Print&, RunContext& run) {
    auto entries = run.log();
    if (entries.empty()) run.print("(no log lines)");
    for (const auto& e : entries) run.print(formatLogLine(e));
    return std::nullopt;
}

Outcome runPrintEvents(const Print&, RunContext& run) {
    auto events = run.events();
    if (events.empty()) run.print("(no events)");
    for (const auto& e : events) run.print(quote(e));
    return std::nullopt;
}

std::string describeComponent(const Component& c) {
    std::string s(c.typeName());
    if (auto* label = dynamic_cast<const TextLabel*>(&c)) s += " " + quote(label->text);
    if (auto* image = dynamic_cast<const Image*>(&c)) s += " fill " + script::formatValue(PrefValue(image->fillAmount()));
    if (auto* button = dynamic_cast<const Button*>(&c); button && !button->interactable) s += " not interactable";
    if (!c.enabled()) s += " (disabled)";
    return s;
}

void printObject(RunContext& run, const SceneObject& o, int depth) {
    std::string line(static_cast<std::size_t>(depth - 1) * 2, ' ');
    line += o.name();
    if (!o.activeSelf()) line += " (inactive)";
    if (o.keptAcrossLoads()) line += " (kept)";
    std::string parts;
    for (const auto& c : o.components())
        if (c) parts += (parts.empty() ? "" : ", ") + describeComponent(*c);
    if (!parts.empty()) line += "  [" + parts + "]";
    run.print(line);
    for (const SceneObject* child : o.children())
        if (!child->destroyRequested()) printObject(run, *child, depth + 1);
}

Outcome runPrintScene(const Print&, RunContext& run) {
    World& world = run.world();
    run.print("scene " + std::to_string(world.activeSceneIndex()) + " " + quote(world.activeSceneName()));
    for (SceneObject* root : world.roots())
        if (!root->destroyRequested()) printObject(run, *root, 1);
    return std::nullopt;
}

}  // namespace

const script::CommandTable& basicCommands() {
    using script::command;
    static const script::CommandTable table{"basic", {
        command<Frames>({"frames", {{"frames N", "runs N frames (0 to 10,000,000)"}}, parseFrames,
            [](const Frames& a, RunContext& run) -> Outcome { run.runFrames(a.count); return std::nullopt; }}),
        command<Seconds>({"seconds",
            {{"seconds S", "runs the frames that S seconds take at the frame time, rounded up (`seconds 1` at 1/60 is "
                           "60 frames); S is 0 to 100,000 and may come to at most 10,000,000 frames"}},
            parseSeconds,
            [](const Seconds& a, RunContext& run) -> Outcome {
                run.runFrames(static_cast<long long>(framesFor(a.seconds, run.driver().frameTime())));
                return std::nullopt;
            },
            checkSeconds}),
        command<Press>({.name = "press",
            .help = {{"press PATH", "clicks the Button on PATH, running its `onClick` at once; fails unless the object is "
                            "active in the hierarchy, the Button enabled and interactable"}},
            .parse = parsePress, .run = runPress, .takesInput = true}),
        command<Call>({"call",
            {{"call PATH TYPE.OP [ARG]",
              "calls operation OP of the TYPE component on PATH through the type registry, active or not, like an "
              "editor-bound event. ARG is an int (`3`), a float (`0.5`, `1e3`), `true`/`false`, a `\"string\"`, or "
              "`@PATH` for an object (found when the line runs; a missing object fails the line); an int also fits "
              "an operation that takes a float. A fault inside is logged as the game logs any fault, and the script "
              "goes on"}},
            parseCall, runCall, checkCall}),
        command<KeyBack>({.name = "key back",
            .help = {{"key back", "the back key (the phone's back key, Escape on the desktop) goes down: "
                          "`Input::backPressed()` is true during the next frame, in every phase of it, and false from "
                          "the frame after"}},
            .parse = parseKeyBack,
            .run = [](const KeyBack&, RunContext&) -> Outcome { Input::pressBack(); return std::nullopt; },
            .takesInput = true}),
        command<Scene>({.name = "scene",
            .help = {{"scene INDEX|NAME", "asks for a scene load and runs the one frame at whose end it happens; fails if the "
                                  "scene did not change"}},
            .parse = parseScene, .run = runScene, .check = checkScene, .takesInput = true}),
        command<Pref>({"pref set", {{"pref set int|float|string KEY VALUE", "stores a preference (a string VALUE may be quoted)"}},
            parsePref, runPrefSet}),
        command<Pref>({"pref expect",
            {{"pref expect int|float|string KEY VALUE", "the key holds that type and value (floats within 0.00001, "
                                                        "relative); fails naming what it holds, or that it is not set"}},
            parsePref, runPrefExpect}),
        command<PrefDelete>({"pref delete", {{"pref delete KEY", "removes a preference"}}, parsePrefDelete,
            [](const PrefDelete& a, RunContext&) -> Outcome { Prefs::deleteKey(a.key); return std::nullopt; }}),
        command<DeviceMemory>({"device memory", {{"device memory MB", "the device's system memory"}}, parseDeviceMemory,
            [](const DeviceMemory& a, RunContext& run) -> Outcome {
                run.platform().setSystemMemoryMB(a.megabytes);
                return std::nullopt;
            }}),
        command<Screen>({"screen",
            {{"screen W H", "the display's size in pixels (also the rendering size, as on a fresh start)"}}, parseScreen,
            [](const Screen& a, RunContext& run) -> Outcome {
                run.platform().setScreen(a.width, a.height);
                return std::nullopt;
            }}),
        command<SafeArea>({"safe-area", {{"safe-area X Y W H", "the safe area in pixels, origin lower-left"}}, parseSafeArea,
            [](const SafeArea& a, RunContext& run) -> Outcome {
                run.platform().setSafeArea(a.x, a.y, a.width, a.height);
                return std::nullopt;
            }}),
        command<Network>({"network",
            {{"network none|carrier|local", "network reachability: not reachable, carrier data, local network"}},
            parseNetwork,
            [](const Network& a, RunContext& run) -> Outcome {
                run.platform().setReachability(a.reachability);
                return std::nullopt;
            }}),
        command<Ping>({"ping",
            {{"ping MS|none", "pings started from now answer after MS milliseconds of the run's time, or never; a ping "
                              "never answers while the network is not reachable"}},
            parsePing,
            [](const Ping& a, RunContext& run) -> Outcome {
                run.platform().setPingMs(a.milliseconds);
                return std::nullopt;
            }}),
        command<ExpectActive>({"expect active|inactive",
            {{"expect active PATH / expect inactive PATH", "the object exists and is (not) active in the hierarchy; a "
                                                          "failure names the inactive parent"}},
            parseExpectActive, runExpectActive}),
        command<ExpectText>({"expect text", {{"expect text PATH \"TEXT\"", "the TextLabel on PATH shows exactly TEXT"}},
            parseExpectText, runExpectText}),
        command<ExpectFill>({"expect fill", {{"expect fill PATH VALUE", "the Image on PATH has that fill amount, within 0.001"}},
            parseExpectFill, runExpectFill}),
        command<ExpectLog>({"expect log", {{"expect log \"SUBSTRING\"", "some log line of the run so far contains SUBSTRING"}},
            [](const Line& w, ExpectLog& a) { return quotedText(w, a.text); }, runExpectLog}),
        command<ExpectEvent>({"expect event",
            {{"expect event \"NAME\"", "an analytics event of exactly that name has been sent in this run"}},
            [](const Line& w, ExpectEvent& a) { return quotedText(w, a.name); }, runExpectEvent}),
        command<ExpectSound>({"expect sound", {{"expect sound \"CLIP\"", "the clip of that name has been started in this run"}},
            [](const Line& w, ExpectSound& a) { return quotedText(w, a.clip); }, runExpectSound}),
        command<Print>({"print prefs", {{"print prefs", "every preference, in key order: `KEY = TYPE VALUE`"}}, parsePrint,
            runPrintPrefs}),
        command<Print>({"print log", {{"print log", "every log line of the run so far"}}, parsePrint, runPrintLog}),
        command<Print>({"print scene",
            {{"print scene", "the active scene and every object: `(inactive)`, `(kept)` across loads, its components; "
                             "labels show their text, images their fill, buttons whether they are not interactable"}},
            parsePrint, runPrintScene}),
        command<Print>({"print events", {{"print events", "the analytics events sent in this run, oldest first"}}, parsePrint,
            runPrintEvents}),
    }};
    return table;
}

}  // namespace bg::basics
