#include "app/RunnerInspect.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "app/Script.h"
#include "core/SceneObject.h"
#include "core/Services.h"
#include "core/World.h"
#include "core/base/Log.h"
#include "core/base/Numbers.h"
#include "core/base/StdCompat.h"
#include "core/content/Reflect.h"

#include <glm/gtc/quaternion.hpp>

namespace bg::inspect {
namespace {

using script::CheckContext;
using script::Line;
using script::Outcome;
using script::RunContext;
using script::quote;
using script::usage;

struct Field {  // expect field, print field
    std::string path;
    std::string typeName;
    std::string field;
    std::vector<std::string> values;  // expect field: the VALUE words
    bool quotedValue = false;         // expect field: the VALUE was one quoted word
};
struct Enabled {  // expect enabled, expect disabled
    std::string path;
    std::string typeName;
    bool enabled = true;
};
struct ExpectSetting {
    std::string name;
    std::string value;
};
struct PrintSettings {};
struct Move {
    std::string path;
    float x = 0, y = 0, z = 0;
};

// References print as the scene names them: objects and components by object path, assets by name.
class PathWriter final : public FieldWriter {
public:
    json objectRef(const SceneObject* o) override { return o ? json(o->path()) : json(nullptr); }
    json componentRef(const Component* c) override { return c ? json(c->object().path()) : json(nullptr); }
    json assetRef(const Asset* a) override { return a ? json(a->name()) : json(nullptr); }
};

std::optional<double> number(const std::string& s) {
    double v = 0;
    auto [ptr, ec] = fromChars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Within the `pref expect` tolerance: 0.00001, relative.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-5 * std::max(1.0, std::max(std::fabs(a), std::fabs(b))); }

std::string shown(const json& v) { return v.is_string() ? quote(v.get<std::string>()) : v.dump(); }

// Whether the field's value matches the script's words (see docs/scripting.md for the forms).
bool matches(const json& have, const Field& c) {
    const auto& words = c.values;
    if (have.is_number()) {
        auto v = words.size() == 1 ? number(words[0]) : std::nullopt;
        return v && near(have.get<double>(), *v);
    }
    if (have.is_boolean()) return words.size() == 1 && words[0] == (have.get<bool>() ? "true" : "false");
    if (have.is_null()) return words.size() == 1 && !c.quotedValue && words[0] == "none";
    if (have.is_string()) return words.size() == 1 && words[0] == have.get<std::string>();
    if (have.is_array() && std::all_of(have.begin(), have.end(), [](const json& e) { return e.is_number(); })) {
        if (words.size() != have.size()) return false;
        for (std::size_t i = 0; i < words.size(); ++i) {
            auto v = number(words[i]);
            if (!v || !near(have[i].get<double>(), *v)) return false;
        }
        return true;
    }
    // Lists of references, strings and records: the value as JSON.
    std::string text;
    for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
    json want = json::parse(text, nullptr, false);
    return !want.is_discarded() && want == have;
}

// Transforms are not components, so the registry does not know them: the field commands read them
// through the pseudo-type `Transform`. Rotations are quaternions x y z w, as scene files write them.
constexpr const char* kTransform = "Transform";

struct TransformField {
    const char* name;
    json (*read)(const Transform&);
    bool rotation;
};

json vec3(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }
json quat(const glm::quat& q) { return json::array({q.x, q.y, q.z, q.w}); }

const std::vector<TransformField>& transformFields() {
    static const std::vector<TransformField> all{
        {"position", [](const Transform& t) { return vec3(t.position()); }, false},
        {"localPosition", [](const Transform& t) { return vec3(t.localPosition); }, false},
        {"rotation", [](const Transform& t) { return quat(t.rotation()); }, true},
        {"localRotation", [](const Transform& t) { return quat(t.localRotation); }, true},
        {"localScale", [](const Transform& t) { return vec3(t.localScale); }, false},
    };
    return all;
}

const TransformField* findTransformField(const std::string& name) {
    for (const auto& f : transformFields())
        if (name == f.name) return &f;
    return nullptr;
}

std::string transformFieldNames() {
    std::string out;
    for (const auto& f : transformFields()) out += (out.empty() ? "" : ", ") + std::string(f.name);
    return out;
}

struct Setting {
    const char* name;
    std::function<std::string(World&)> read;
};

std::string boolWord(bool b) { return b ? "true" : "false"; }
std::string numberWord(double d) {
    char buf[32];
    auto [ptr, ec] = toChars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, ptr) : "?";
}

const std::vector<Setting>& settings() {
    static const std::vector<Setting> all{
        {"time-scale", [](World& w) { return numberWord(w.time().timeScale); }},
        {"resolution", [](World&) {
             return std::to_string(Services::screen().width()) + "x" + std::to_string(Services::screen().height());
         }},
        {"full-screen", [](World&) { return boolWord(Services::screen().fullScreen()); }},
        {"quality-level", [](World&) { return std::to_string(Services::quality().qualityLevel()); }},
        {"target-frame-rate", [](World&) { return std::to_string(Services::quality().targetFrameRate()); }},
        {"vsync", [](World&) { return std::to_string(Services::quality().vSyncCount()); }},
        {"fixed-step", [](World& w) { return numberWord(w.time().fixedDeltaTime); }},
        {"log", [](World&) { return boolWord(Log::enabled()); }},
    };
    return all;
}

const Setting* findSetting(const std::string& name) {
    for (const auto& s : settings())
        if (name == s.name) return &s;
    return nullptr;
}

std::string settingNames() {
    std::string out;
    for (const auto& s : settings()) out += (out.empty() ? "" : ", ") + std::string(s.name);
    return out;
}

// The component a line names; nullptr with `failure` set.
Component* component(const std::string& path, const std::string& typeName, RunContext& run, Outcome& failure) {
    SceneObject* o = run.find(path);
    if (!o) {
        failure = "no object at " + path;
        return nullptr;
    }
    const TypeInfo* type = TypeRegistry::global().find(typeName);
    Component* found = type ? o->getComponent(*type) : nullptr;
    if (!found) failure = path + " has no " + typeName;
    return found;
}

// TYPE.FIELD into the type's and the field's names.
std::string typeDotField(const script::Word& w, std::string_view form, Field& a) {
    const std::string& t = w.text;
    std::size_t dot = t.find('.');
    if (w.quoted || dot == std::string::npos || dot == 0 || dot + 1 == t.size() ||
        t.find('.', dot + 1) != std::string::npos)
        return std::string(form) + ": the field is written TYPE.FIELD, e.g. TextLabel.color (got " + quote(t) + ")";
    a.typeName = t.substr(0, dot);
    a.field = t.substr(dot + 1);
    return {};
}

std::string parseExpectField(const Line& w, Field& a) {
    if (w.size() < 5) return usage("expect field PATH TYPE.FIELD VALUE...");
    a.path = w[2].text;
    if (a.path.empty()) return "the path is empty";
    if (std::string e = typeDotField(w[3], "expect field", a); !e.empty()) return e;
    for (std::size_t i = 4; i < w.size(); ++i) a.values.push_back(w[i].text);
    a.quotedValue = w.size() == 5 && w[4].quoted;
    return {};
}

std::string parsePrintField(const Line& w, Field& a) {
    if (!w.count(4)) return usage("print field PATH TYPE.FIELD");
    a.path = w[2].text;
    if (a.path.empty()) return "the path is empty";
    return typeDotField(w[3], "print field", a);
}

std::string checkField(const Field& a, CheckContext&) {
    if (a.typeName == kTransform) {
        if (!findTransformField(a.field))
            return "Transform has no field \"" + a.field + "\" (fields: " + transformFieldNames() + ")";
        return {};
    }
    const TypeInfo* type = TypeRegistry::global().find(a.typeName);
    if (!type) return "no component type is registered as \"" + a.typeName + "\"";
    if (!type->findField(a.field)) {
        std::string names;
        for (const auto& f : type->fields()) names += (names.empty() ? "" : ", ") + f.name;
        return a.typeName + " has no field \"" + a.field + "\" (fields: " + names + ")";
    }
    return {};
}

// The field's value, as the scene file writes it; nothing with `failure` set.
std::optional<json> readField(const Field& a, RunContext& run, Outcome& failure) {
    if (a.typeName == kTransform) {
        SceneObject* o = run.world().find(a.path);
        if (!o) {
            failure = "no object at " + a.path;
            return std::nullopt;
        }
        return findTransformField(a.field)->read(o->transform());
    }
    Component* target = component(a.path, a.typeName, run, failure);
    if (!target) return std::nullopt;
    const FieldInfo* field = target->type().findField(a.field);
    if (!field) {  // a component of a type derived from TYPE that describes other fields
        failure = a.path + " (" + std::string(target->typeName()) + ") has no field " + a.field;
        return std::nullopt;
    }
    PathWriter writer;
    return field->write(static_cast<const Component*>(target), writer);
}

Outcome runExpectField(const Field& a, RunContext& run) {
    Outcome failure;
    const std::optional<json> value = readField(a, run, failure);
    if (!value) return failure;
    bool same = matches(*value, a);
    if (!same && a.typeName == kTransform && findTransformField(a.field)->rotation) {  // q and -q are one rotation
        json negated = *value;
        for (auto& e : negated) e = -e.get<double>();
        same = matches(negated, a);
    }
    if (!same) return "saw " + shown(*value);
    return std::nullopt;
}

Outcome runPrintField(const Field& a, RunContext& run) {
    Outcome failure;
    const std::optional<json> value = readField(a, run, failure);
    if (value) run.print(a.path + " " + a.typeName + "." + a.field + " = " + shown(*value));
    return failure;
}

std::string parseEnabled(const Line& w, Enabled& a) {
    if (!w.count(4)) return usage("expect " + w[1].text + " PATH TYPE");
    a.enabled = w.variant() == 0;
    a.path = w[2].text;
    a.typeName = w[3].text;
    return a.path.empty() ? "the path is empty" : std::string();
}

std::string checkEnabled(const Enabled& a, CheckContext&) {
    if (a.typeName == kTransform) return "Transform is not a component and has no enabled flag";
    if (!TypeRegistry::global().find(a.typeName)) return "no component type is registered as \"" + a.typeName + "\"";
    return {};
}

Outcome runEnabled(const Enabled& a, RunContext& run) {
    Outcome failure;
    Component* target = component(a.path, a.typeName, run, failure);
    if (target && target->enabled() != a.enabled)
        failure = a.path + " " + a.typeName + " is " + (target->enabled() ? "enabled" : "disabled");
    return failure;
}

std::string parseExpectSetting(const Line& w, ExpectSetting& a) {
    if (!w.count(4)) return usage("expect setting NAME VALUE");
    a.name = w[2].text;
    a.value = w[3].text;
    return {};
}

std::string checkExpectSetting(const ExpectSetting& a, CheckContext&) {
    if (!findSetting(a.name)) return "expect setting: no setting \"" + a.name + "\" (settings: " + settingNames() + ")";
    return {};
}

Outcome runExpectSetting(const ExpectSetting& a, RunContext& run) {
    const std::string have = findSetting(a.name)->read(run.world());
    const auto x = number(have), y = number(a.value);
    const bool same = x && y ? near(*x, *y) : have == a.value;
    if (!same) return a.name + " is " + have;
    return std::nullopt;
}

std::string parsePrintSettings(const Line& w, PrintSettings&) { return w.count(2) ? std::string() : usage("print settings"); }

Outcome runPrintSettings(const PrintSettings&, RunContext& run) {
    for (const auto& s : settings()) run.print(std::string(s.name) + " = " + s.read(run.world()));
    return std::nullopt;
}

std::string parseMove(const Line& w, Move& a) {
    if (!w.count(5)) return usage("move PATH X Y Z");
    a.path = w[1].text;
    if (a.path.empty()) return "the path is empty";
    float* axes[] = {&a.x, &a.y, &a.z};
    for (std::size_t i = 0; i < 3; ++i) {
        auto v = script::toNumber(w[2 + i]);
        if (!v || !fitsFloat(*v)) return "move: " + quote(w[2 + i].text) + " is not a number";
        *axes[i] = static_cast<float>(*v);
    }
    return {};
}

Outcome runMove(const Move& a, RunContext& run) {
    SceneObject* o = run.find(a.path);
    if (!o) return "no object at " + a.path;
    o->transform().setPosition({a.x, a.y, a.z});
    return std::nullopt;
}

}  // namespace

const script::CommandTable& inspectCommands() {
    using script::command;
    static const script::CommandTable table{"inspect", {
        command<Field>({"expect field",
            {{"expect field PATH TYPE.FIELD VALUE...",
              "the registered field FIELD of the TYPE component on PATH holds VALUE, read through the type registry: "
              "numbers within the `pref expect` tolerance (0.00001, relative), bools as `true`/`false`, enums by name, "
              "strings as one word (quoted if it holds spaces), object and component references by object path, "
              "assets by name, an empty reference as `none`; vectors and colours as their numbers, one word each "
              "(`TextLabel.color 1 0 0 1`); lists and records as their JSON. Fails with the value seen"}},
            parseExpectField, runExpectField, checkField}),
        command<Field>({"print field",
            {{"print field PATH TYPE.FIELD", "prints `PATH TYPE.FIELD = VALUE`, the value as the field writes itself "
                                             "(references by path, assets by name)"},
             {"expect field PATH Transform.FIELD X Y Z [W] / print field PATH Transform.FIELD",
              "an object's transform, which is not a component, read through the pseudo-type `Transform`: `position` "
              "(world), `localPosition`, `rotation` (world) and `localRotation` as quaternions `x y z w` (q and \u2212q, "
              "the same rotation, both match), `localScale`; numbers within the same tolerance. "
              "`expect enabled`/`disabled` refuse it"}},
            parsePrintField, runPrintField, checkField}),
        command<Enabled>({"expect enabled|disabled",
            {{"expect enabled PATH TYPE / expect disabled PATH TYPE",
              "the TYPE component on PATH has its own enabled flag set (or cleared), whatever its object's state"}},
            parseEnabled, runEnabled, checkEnabled}),
        command<ExpectSetting>({"expect setting",
            {{"expect setting NAME VALUE", "an engine setting has that value (numbers within the same tolerance)"}},
            parseExpectSetting, runExpectSetting, checkExpectSetting}),
        command<PrintSettings>({"print settings", {{"print settings", "every setting below as `NAME = VALUE`"}},
            parsePrintSettings, runPrintSettings}),
        command<Move>({.name = "move",
            .help = {{"move PATH X Y Z", "teleports the object to that world position; trigger contacts are found at the next "
                                 "physics step, so a script can walk the player through zones"}},
            .parse = parseMove, .run = runMove, .takesInput = true}),
    }};
    return table;
}

}  // namespace bg::inspect
