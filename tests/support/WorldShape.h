#pragma once
// Every object's path, flags and components, in creation order: what a scene build made, beyond
// the fields that saveScene writes. Two builds of one scene (from its text and from its cooked
// file, or a first load and a reload) must give the same lines.
#include <functional>
#include <string>
#include <vector>

#include "core/World.h"

namespace bg::test {

// One line an object: "Root/Child self live Type+* ..." (self: active itself; live: active in the
// hierarchy; + enabled, - disabled; * active and enabled).
inline std::vector<std::string> worldShape(const World& world) {
    std::vector<std::string> out;
    std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
        std::string line = o.path() + (o.activeSelf() ? " self" : "") + (o.activeInHierarchy() ? " live" : "");
        for (const auto& c : o.components())
            line += " " + std::string(c->typeName()) + (c->enabled() ? "+" : "-") + (c->activeAndEnabled() ? "*" : "");
        out.push_back(line);
        for (const SceneObject* child : o.children()) walk(*child);
    };
    for (const SceneObject* root : world.roots()) walk(*root);
    return out;
}

}  // namespace bg::test
