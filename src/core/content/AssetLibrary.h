#pragma once
// The asset library: every asset of a content folder by kind and name, as "assets.json" lists
// them. Scene files name assets; the scene loader resolves those names here.
//
// "assets.json" has one member per kind, each mapping names to descriptions (docs/scene-format.md
// has the full form):
//
//     {
//       "clips":         {"click": {"length": 0.25, "file": "audio/click.wav"}},
//       "textures":      {"coin": {"width": 64, "height": 64, "file": "textures/coin.png"}},
//       "sprites":       {"coinIcon": {"texture": "coin"}},
//       "meshes":        {"cube": {}},
//       "materials":     {"skin": {"color": "#FFD9C0", "mainTexture": "coin",
//                                  "textures": {"detail": "coin"}, "colors": {"tint": [1, 1, 1]}}},
//       "animationSets": {"baby": {"defaultState": "idle",
//                                  "states": [{"name": "idle", "length": 2, "loop": true}]}}
//     }
//
// Names are unique within a kind; one name may be used by assets of different kinds ("coin" the
// texture and "coin" the sprite). Loading reports every problem at once and, if there is any,
// adds nothing: a library is never half-loaded.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "core/content/Assets.h"

namespace bg {

// One problem found in content, with where it is.
struct ContentProblem {
    std::string file;     // as the content names it: "scenes/menu.json"
    std::string object;   // object path in a scene file: "Canvas/Panel/Button"
    std::string field;    // "Button.onClick[0].target", "position", "clips.click.length"
    std::string message;
    // "file: object/path: field: message", leaving out the empty parts.
    std::string text() const;
};

// True for a path that stays inside the content folder: relative, no ".." part, no backslash.
bool isContentPath(std::string_view path);

class AssetLibrary {
public:
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    // Adds the assets of an "assets.json" file. A missing file is an empty library (no problem);
    // an unreadable, oversized or invalid one adds nothing and reports why.
    bool loadFile(const std::string& path, const std::string& displayName, std::vector<ContentProblem>& problems);
    bool loadText(std::string_view text, const std::string& fileName, std::vector<ContentProblem>& problems);

    // Adds or replaces the asset of that kind (its dynamic type) and name. For tests and tools.
    void add(std::shared_ptr<Asset> asset);

    template <class T>
    std::shared_ptr<T> find(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(find(std::type_index(typeid(T)), name));
    }
    // By kind; `typeid(Asset)` finds a name in any kind (the first kind by kind order).
    std::shared_ptr<Asset> find(std::type_index kind, std::string_view name) const;
    // The kinds that have an asset of this name ("texture", "sprite"), for error messages.
    std::vector<std::string> kindsNamed(std::string_view name) const;
    std::size_t size() const;
    void clear() { byKind_.clear(); }

    // The lower-case word used in messages and "assets.json" for a kind: "clip", "texture", ...
    static std::string kindWord(std::type_index kind);

private:
    using Shelf = std::map<std::string, std::shared_ptr<Asset>, std::less<>>;
    std::map<std::type_index, Shelf> byKind_;
};

}  // namespace bg
