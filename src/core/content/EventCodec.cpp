// Events in scene files: the authored calls, checked against the registered operations.
#include <string>
#include <utility>
#include <variant>

#include "core/SceneObject.h"
#include "core/base/Spelling.h"
#include "core/content/Reflect.h"

namespace bg {

// Gathers the calls in a local vector and moves them into `out` only when each one passed, so a
// failed read leaves `out` as it was. A bad call does not stop the loop: the remaining calls are
// still checked and their problems reported under their own index.
bool FieldCodec<Event>::read(const json& v, Event& out, FieldReader& r) {
    if (!v.is_array()) {
        r.error("expected an event (an array of calls), got " + codec_detail::describe(v));
        return false;
    }
    std::vector<EventCall> calls;
    calls.reserve(v.size());
    bool ok = true;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json& c = v[i];
        r.pushIndex(i);
        bool callOk = true;
        // Reports a problem and spoils just the current call, letting the checks after it go on.
        auto fail = [&](std::string message) {
            r.error(std::move(message));
            callOk = false;
        };
        std::vector<const std::string*> unknown;  // reported only once the call's shape is right
        std::array<const json*, 4> found{};
        if (c.is_object())
            found = codec_detail::members<4>(c, {"target", "component", "operation", "arg"},
                                             [&](const std::string& key) { unknown.push_back(&key); });
        const auto [targetRef, component, operation, arg] = found;
        if (!targetRef || !component || !operation || !component->is_string() || !operation->is_string()) {
            fail("expected {\"target\", \"component\", \"operation\"[, \"arg\"]}");
        } else {
            for (const std::string* key : unknown) fail("unknown member \"" + *key + "\" in an event call");
            EventCall call;
            call.component = component->get_ref<const std::string&>();
            call.operation = operation->get_ref<const std::string&>();
            // An unresolved target marks the call bad without a message from here, and the
            // component, argument and operation are still checked. The component test below
            // therefore has to allow for a null target.
            SceneObject* target = r.resolveObject(*targetRef);
            if (!target) callOk = false;
            const TypeInfo* type = TypeRegistry::global().find(call.component);
            if (!type) fail("unknown component type \"" + call.component + "\"" +
                                      closestNamesNote(call.component, TypeRegistry::global().names()));
            else if (target && !target->getComponent(*type))
                fail("target \"" + target->path() + "\" has no " + call.component);
            // The argument kind, as the scene gives it.
            ArgKind kind = ArgKind::None;
            if (arg) {
                const json& a = *arg;
                // The order of these tests decides the kind: 3 is an Int, 3.0 a Float. Nothing is
                // converted between them until the operation is known.
                if (a.is_boolean()) call.arg = a.get<bool>(), kind = ArgKind::Bool;
                else if (a.is_number_integer() || a.is_number_unsigned()) {
                    // The kind is set before the value is read, so a number that does not fit
                    // still has its operation looked up as an Int.
                    kind = ArgKind::Int;
                    int value = 0;
                    if (FieldCodec<int>::read(a, value, r)) call.arg = value;
                    else callOk = false;
                }
                else if (a.is_number_float()) {
                    kind = ArgKind::Float;
                    float value = 0;
                    if (FieldCodec<float>::read(a, value, r)) call.arg = value;
                    else callOk = false;
                }
                else if (a.is_string()) call.arg = a.get<std::string>(), kind = ArgKind::String;
                else if (a.is_object() && a.size() == 1 && a.contains("object")) {
                    // An object argument is an object with the one member "object"; with a second
                    // member beside it the argument falls through to the unsupported case.
                    if (SceneObject* o = r.resolveObject(a["object"])) call.arg = Weak<SceneObject>(o);
                    else callOk = false;
                    kind = ArgKind::Object;
                } else {
                    fail("unsupported event argument " + a.dump());
                }
            }
            // Checked even when the target or the argument failed, so that every problem of the call
            // is reported at once.
            if (type && !type->findOperation(call.operation, kind)) {
                // The exact kind was tried first, so an operation that takes an Int keeps it. Only
                // when there is none may a whole number stand for a Float: "arg": 2 becomes 2.0f
                // if the operation takes a Float.
                if (kind == ArgKind::Int && type->findOperation(call.operation, ArgKind::Float)) {
                    // After a failed read the argument holds no int, and std::get would throw.
                    if (std::holds_alternative<int>(call.arg)) call.arg = static_cast<float>(std::get<int>(call.arg));
                } else {
                    fail(type->hasOperation(call.operation)
                             ? call.component + "." + call.operation + " does not take " + std::string(toString(kind))
                             : call.component + " has no operation \"" + call.operation + "\"");
                }
            }
            if (callOk) {
                call.target = Weak<SceneObject>(target);
                calls.push_back(std::move(call));
            }
        }
        ok = ok && callOk;
        // Matches the pushIndex at the top of the loop. No path through the body may leave early,
        // or later problems would be reported under the wrong index.
        r.popPath();
    }
    if (ok) out.calls = std::move(calls);
    return ok;
}

// Copies the calls whole, then points the target and an object argument at what the remap gives
// for them. Names and plain values need no change, but an object handle left out here would still
// refer to the source's object.
void FieldCopy<Event>::copy(const Event& from, Event& to, FieldRemap& remap) {
    to.calls = from.calls;
    for (EventCall& call : to.calls) {
        call.target = remap.object(call.target.get());
        if (auto* object = std::get_if<Weak<SceneObject>>(&call.arg)) *object = remap.object(object->get());
    }
}

// Writes the form that read accepts. A call without an argument gets no "arg" member, which read
// takes as ArgKind::None.
json FieldCodec<Event>::write(const Event& e, FieldWriter& w) {
    json out = json::array();
    for (const EventCall& call : e.calls) {
        json c = {{"target", w.objectRef(call.target.get())}, {"component", call.component}, {"operation", call.operation}};
        switch (kindOf(call.arg)) {
            case ArgKind::None: break;
            case ArgKind::Bool: c["arg"] = std::get<bool>(call.arg); break;
            case ArgKind::Int: c["arg"] = std::get<int>(call.arg); break;
            // The JSON library prints a whole float with its decimal point, 2.0 and not 2, so the
            // text reads back as a Float.
            case ArgKind::Float: c["arg"] = std::get<float>(call.arg); break;
            case ArgKind::String: c["arg"] = std::get<std::string>(call.arg); break;
            case ArgKind::Object: c["arg"] = json{{"object", w.objectRef(std::get<Weak<SceneObject>>(call.arg).get())}}; break;
        }
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace bg

namespace bg {

namespace {

// An argument's cooked form is its kind's byte (the variant's index) and then its value as that
// kind's own cooked form: the list of the variant's alternatives describes both directions.
template <std::size_t I>
bool loadArgAs(CookIn& in, Arg& arg) {
    using T = std::variant_alternative_t<I, Arg>;
    if constexpr (std::is_same_v<T, std::monostate>) {
        arg = std::monostate{};
    } else {
        // Loaded into a temporary, so `arg` changes only when the whole value was read.
        T value{};
        if (!CookCodec<T>::load(in, value)) return false;
        arg = std::move(value);
    }
    return true;
}

template <std::size_t... I>
bool loadArg(CookIn& in, std::uint8_t kind, Arg& arg, std::index_sequence<I...>) {
    bool ok = false;
    // The fold tries each index until one equals `kind`, then stops. The comma makes the matching
    // branch true even if its load failed, so the search ends there and `ok` carries the outcome:
    // kind 2 runs loadArgAs<2> and no other.
    const bool known = ((kind == I && (ok = loadArgAs<I>(in, arg), true)) || ...);
    // A byte past the last alternative matches nothing and fails the input.
    return known ? ok : in.fail();
}

// The byte is the alternative's position in Arg, so reordering the alternatives changes what
// already cooked bytes mean.
void saveArg(const Arg& arg, CookOut& out) {
    out.raw(static_cast<std::uint8_t>(arg.index()));
    std::visit(
        [&out](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (!std::is_same_v<T, std::monostate>) CookCodec<T>::save(value, out);
        },
        arg);
}

}  // namespace

// The order here is the format: count, then target, component, operation, kind byte and value for
// each call. CookCodec<Event>::load must read them in the same order.
void CookCodec<Event>::save(const Event& e, CookOut& out) {
    out.u32(static_cast<std::uint32_t>(e.calls.size()));
    for (const EventCall& call : e.calls) {
        out.object(call.target.get());
        out.type(call.component);
        out.str(call.operation);
        saveArg(call.arg, out);
    }
}

bool CookCodec<Event>::load(CookIn& in, Event& e) {
    std::uint32_t n = 0;
    if (!in.count(n)) return false;
    // Filled aside and moved into the event at the end, so damaged input leaves `e` with the calls
    // it had.
    std::vector<EventCall> calls(n);
    for (EventCall& call : calls) {
        SceneObject* target = nullptr;
        std::uint8_t kind = 0;
        // The || chain reads in save's order and stops at the first failure, before any later
        // field is taken from the wrong place.
        if (!in.object(target) || !in.type(call.component) || !in.str(call.operation) || !in.raw(kind)) return false;
        call.target = Weak<SceneObject>(target);
        // The index sequence comes from the variant itself, so a new alternative needs a CookCodec
        // but no new case here.
        if (!loadArg(in, kind, call.arg, std::make_index_sequence<std::variant_size_v<Arg>>{})) return false;
    }
    e.calls = std::move(calls);
    return true;
}

}  // namespace bg
