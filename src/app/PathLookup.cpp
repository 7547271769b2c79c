#include "app/PathLookup.h"

#include <vector>

#include "core/SceneObject.h"
#include "core/World.h"
#include "core/base/Log.h"

namespace bg {

std::string duplicatesAlong(const World& world, std::string_view path) {
    std::vector<SceneObject*> level(world.roots().begin(), world.roots().end());
    std::string walked;
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view name = path.substr(start, end - start);
        std::vector<SceneObject*> matching;
        for (SceneObject* o : level)
            if (!o->destroyRequested() && o->name() == name) matching.push_back(o);
        if (matching.size() > 1) {
            return std::to_string(matching.size()) + " objects named \"" + std::string(name) + "\" " +
                   (walked.empty() ? std::string("at the top of the scene") : "under \"" + walked + "\"");
        }
        if (matching.empty()) return {};
        walked += (walked.empty() ? "" : "/") + std::string(name);
        level.assign(matching.front()->children().begin(), matching.front()->children().end());
        start = end + 1;
    }
    return {};
}

SceneObject* PathLookup::find(World& world, const std::string& path) {
    SceneObject* found = world.find(path);
    if (found && !warned_.contains(path)) {
        std::string duplicates = duplicatesAlong(world, path);
        if (!duplicates.empty()) {
            warned_.insert(path);
            Log::warning("the path \"" + path + "\" is ambiguous: " + duplicates +
                         "; it names the first object that matches the whole path (give them different names)");
        }
    }
    return found;
}

}  // namespace bg
