#pragma once
// Editor-bound events: a list of calls wired up in a scene, invoked by code (a button's click list
// is one). Each authored call names a target object, a component type on it, an operation of that
// type and its argument. Code may add listeners too.
//
// `invoke()` runs every authored call in order, then every code listener; each call is a fault
// boundary (a missing target or component is logged and the next call still runs). Calls reach
// their component whether or not it, or its object, is active: they are plain calls.
#include <functional>
#include <string>
#include <vector>

#include "core/content/Reflect.h"

namespace bg {

struct EventCall {
    Weak<SceneObject> target;
    std::string component;  // registered type name
    std::string operation;
    Arg arg;
};

class Event {
public:
    std::vector<EventCall> calls;

    void invoke() const;
    int addListener(std::function<void()> listener);
    void removeListener(int id);
    void removeAllListeners() { listeners_.clear(); }
    bool empty() const { return calls.empty() && listeners_.empty(); }

private:
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextId_ = 1;
};

// Scene form: [{"target": <object ref>, "component": "Type", "operation": "name", "arg": <value>}].
// "arg" is absent for no argument, a bool, an integer, a number, a string, or {"object": <ref>}.
// The operation must exist on the type with that argument kind (an integer also fits a float).
template <>
struct FieldCodec<Event> {
    static std::string kindName() { return "event"; }
    static bool read(const json& v, Event& out, FieldReader& r);
    static json write(const Event& e, FieldWriter& w);
};

}  // namespace bg
