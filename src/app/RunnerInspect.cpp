#include "app/RunnerInspect.h"

#include "app/PathLookup.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "core/SceneObject.h"
#include "core/Services.h"
#include "core/World.h"
#include "core/base/Log.h"
#include "core/base/StdCompat.h"
#include "core/content/Reflect.h"

#include <glm/gtc/quaternion.hpp>

namespace bg::inspect {
namespace {

using script::Command;
using script::Op;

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

std::string shown(const json& v) { return v.is_string() ? script::quote(v.get<std::string>()) : v.dump(); }

// Whether the field's value matches the script's words (see docs/scripting.md for the forms).
bool matches(const json& have, const Command& c) {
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
Component* component(const Command& c, World& world, PathLookup& paths, std::optional<std::string>& failure) {
    SceneObject* o = paths.find(world, c.path);
    if (!o) {
        failure = "no object at " + c.path;
        return nullptr;
    }
    const TypeInfo* type = TypeRegistry::global().find(c.typeName);
    Component* found = type ? o->getComponent(*type) : nullptr;
    if (!found) failure = c.path + " has no " + c.typeName;
    return found;
}

}  // namespace

bool isInspectCommand(Op op) {
    switch (op) {
        case Op::ExpectField:
        case Op::PrintField:
        case Op::ExpectEnabled:
        case Op::ExpectDisabled:
        case Op::ExpectSetting:
        case Op::PrintSettings:
        case Op::Move: return true;
        default: return false;
    }
}

std::string check(const Command& c) {
    switch (c.op) {
        case Op::ExpectField:
        case Op::PrintField:
        case Op::ExpectEnabled:
        case Op::ExpectDisabled: {
            if (c.typeName == kTransform) {
                if (c.op == Op::ExpectEnabled || c.op == Op::ExpectDisabled)
                    return "Transform is not a component and has no enabled flag";
                if (!findTransformField(c.operation))
                    return "Transform has no field \"" + c.operation + "\" (fields: " + transformFieldNames() + ")";
                return {};
            }
            const TypeInfo* type = TypeRegistry::global().find(c.typeName);
            if (!type) return "no component type is registered as \"" + c.typeName + "\"";
            if ((c.op == Op::ExpectField || c.op == Op::PrintField) && !type->findField(c.operation)) {
                std::string names;
                for (const auto& f : type->fields()) names += (names.empty() ? "" : ", ") + f.name;
                return c.typeName + " has no field \"" + c.operation + "\" (fields: " + names + ")";
            }
            return {};
        }
        case Op::ExpectSetting: {
            const Setting* s = findSetting(c.values[0]);
            if (!s) return "expect setting: no setting \"" + c.values[0] + "\" (settings: " + settingNames() + ")";
            return {};
        }
        default: return {};
    }
}

std::optional<std::string> run(const Command& c, World& world, PathLookup& paths,
                               const std::function<void(const std::string&)>& print) {
    std::optional<std::string> failure;
    switch (c.op) {
        case Op::ExpectField:
        case Op::PrintField: {
            if (c.typeName == kTransform) {
                SceneObject* o = world.find(c.path);
                if (!o) {
                    failure = "no object at " + c.path;
                    break;
                }
                const TransformField& f = *findTransformField(c.operation);
                const json value = f.read(o->transform());
                if (c.op == Op::PrintField) {
                    print(c.path + " Transform." + c.operation + " = " + shown(value));
                    break;
                }
                bool same = matches(value, c);
                if (!same && f.rotation) {  // q and -q are one rotation
                    json negated = value;
                    for (auto& e : negated) e = -e.get<double>();
                    same = matches(negated, c);
                }
                if (!same) failure = "saw " + shown(value);
                break;
            }
            Component* target = component(c, world, paths, failure);
            if (!target) break;
            const FieldInfo* field = target->type().findField(c.operation);
            if (!field) {  // a component of a type derived from TYPE that describes other fields
                failure = c.path + " (" + std::string(target->typeName()) + ") has no field " + c.operation;
                break;
            }
            PathWriter writer;
            const json value = field->write(static_cast<const Component*>(target), writer);
            if (c.op == Op::PrintField) print(c.path + " " + c.typeName + "." + c.operation + " = " + shown(value));
            else if (!matches(value, c)) failure = "saw " + shown(value);
            break;
        }
        case Op::ExpectEnabled:
        case Op::ExpectDisabled: {
            Component* target = component(c, world, paths, failure);
            if (target && target->enabled() != (c.op == Op::ExpectEnabled))
                failure = c.path + " " + c.typeName + " is " + (target->enabled() ? "enabled" : "disabled");
            break;
        }
        case Op::ExpectSetting: {
            const Setting* s = findSetting(c.values[0]);
            const std::string have = s->read(world);
            const auto a = number(have), b = number(c.values[1]);
            const bool same = a && b ? near(*a, *b) : have == c.values[1];
            if (!same) failure = c.values[0] + " is " + have;
            break;
        }
        case Op::PrintSettings:
            for (const auto& s : settings()) print(std::string(s.name) + " = " + s.read(world));
            break;
        case Op::Move: {
            SceneObject* o = paths.find(world, c.path);
            if (!o) {
                failure = "no object at " + c.path;
                break;
            }
            o->transform().setPosition({static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]),
                                        static_cast<float>(c.numbers[2])});
            break;
        }
        default: break;
    }
    return failure;
}

}  // namespace bg::inspect
