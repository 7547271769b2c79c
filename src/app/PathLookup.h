#pragma once
// Script paths ("Canvas/Menu/Play") name objects by their names, which need not be unique: the
// world takes the first object that matches the whole path. A path that passes through siblings
// sharing a name is ambiguous, which a script author should hear about.
#include <set>
#include <string>
#include <string_view>

namespace bg {

class SceneObject;
class World;

// The first place along `path` where several live siblings (or roots; objects being destroyed do
// not count) match it, as a sentence:
// `3 objects named "Item" under "Canvas/List"`; empty if the path names one object at each step.
std::string duplicatesAlong(const World& world, std::string_view path);

// World::find, warning (a log warning) the first time each ambiguous path is looked up.
class PathLookup {
public:
    SceneObject* find(World& world, const std::string& path);

private:
    std::set<std::string, std::less<>> warned_;
};

}  // namespace bg
