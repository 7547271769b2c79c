#pragma once
// Editor-bound events: a list of calls wired up in a scene, invoked by code (a button's click list
// is one). Each authored call names a target object, a component type on it, an operation of that
// type and its argument. Code may add listeners too.
//
// `invoke()` runs every authored call in order, then every code listener; each call is a fault
// boundary (a missing target or component is logged and the next call still runs). Calls reach
// their component whether or not it, or its object, is active: they are plain calls. A scene sets
// the authored calls through FieldCodec<Event> (core/content/Reflect.h).
#include <functional>
#include <string>
#include <vector>

#include "core/Handle.h"
#include "core/Types.h"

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

}  // namespace bg
