#pragma once
// Scene files and content folders.
//
// A content folder holds "build.json" (the ordered build list: {"scenes": [{"name", "file"}]}),
// the scene files it names and "assets.json" (core/content/AssetLibrary.h). A scene file is JSON:
//
//     {"format": 1, "objects": [
//       {"name": "Canvas", "tag": "UI", "children": [
//         {"name": "PlayButton", "id": "play", "position": [0, -40, 0],
//          "components": [{"type": "AudioSource", "fields": {"clip": "click", "volume": 0.5}}]}]}]}
//
// docs/scene-format.md describes every member, the reference forms (object paths, ids, component
// and asset references) and event wiring, with a complete example.
//
// Loading rules:
//  - The text is capped at kMaxSceneBytes before parsing and kMaxSceneDepth levels while parsing.
//  - Everything is checked (structure, names, transforms, component types, field names and
//    value kinds, enum values, every object / component / asset reference, every event target and
//    operation) while the scene is built, with every root inactive so that no lifecycle runs.
//    A scene with problems builds nothing: every object made is taken out again at once
//    (World::discard), and every problem is reported at once, each with file, object path and
//    field. loadSceneText builds into the given world in that one pass.
//  - Building creates every object inactive, adds the components and sets their fields, and only
//    then applies the roots' authored active flags, so onCreate and onEnable run with every field
//    (and every referenced object) in place.
//  - A scene change builds a content folder's scene in one pass (SceneEntry::stage): checked while
//    it is built into the world itself, beside the current scene and with every new root
//    inactive; on a problem all of it is taken out again and the current scene stays, so a broken
//    scene never replaces a working one. That first build also keeps the scene's cooked form
//    (core/content/CookedScene.h), made from what it built before anything of it ran, and every
//    later build of the unchanged file (its modification time and size) builds from that without
//    reading, parsing or checking anything. A folder told where its cooked files are
//    (useCookedFolder) builds a scene's first load from its cooked file when that is current.
//  - A check without a load (validateScene, validateAll, SceneEntry::check) keeps a template: the
//    file read and parsed once and built once into the template's own world, whose objects stay
//    as prototypes, never active; each component's fields are resolved to the slots the scene
//    sets. Every build from the template makes the objects and copies those values from the
//    prototypes, references mapped to the new objects: nothing is decoded again. Component
//    constructors therefore run for prototypes too and must not touch anything outside the
//    component; a component's work starts in onCreate.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Services.h"
#include "core/content/AssetLibrary.h"
#include "core/base/Json.h"
#include "core/World.h"

namespace bg {

constexpr std::size_t kMaxSceneBytes = 4u << 20;
// Each level of the object hierarchy takes two JSON levels ("children" array and object).
constexpr int kMaxSceneDepth = 128;
constexpr int kSceneFormat = 1;

// The reference forms (docs/scene-format.md): an object by its path from a root ("Canvas/Panel") or
// by id ({"id": "play"}); a component by an object reference (its first component of the wanted
// type) or in full ({"object": <object reference>, "component": "Type", "index": n}).
inline bool isIdReference(const json& ref) { return ref.is_object() && ref.size() == 1 && ref.contains("id"); }
inline bool isFullComponentReference(const json& ref) { return ref.is_object() && ref.contains("object"); }

// One content folder: build.json + scene files + assets.json.
class Content {
public:
    struct Scene {
        std::string name;
        std::string file;  // relative to the folder
    };

    // Reads build.json and assets.json. Checks that every listed scene file exists; scene files
    // themselves are checked when loaded (or by validateScene/validateAll). nullptr, with every
    // problem in `problems`, if either file is missing (assets.json may be) or has problems.
    static std::unique_ptr<Content> open(const std::string& dir, std::vector<ContentProblem>& problems);

    // For World::setBuildList. Each entry's check() reads, parses and checks its scene file
    // (problems logged at error level, one line each, ContentProblem::text()); build(World&) then
    // builds the document that check kept (or loads the file whole if no check came first). The
    // entries share the folder's state, so they stay valid after this Content is gone.
    std::vector<SceneEntry> buildList();
    // The full check of a scene file; builds nothing into any world the caller can see.
    bool validateScene(int index, std::vector<ContentProblem>& problems);
    bool validateAll(std::vector<ContentProblem>& problems);

    // The folder's assets, kept alive by the pointer: valid after this Content is gone (the
    // animation sets that animators load by name come from here, see installAnimationSource).
    std::shared_ptr<const AssetLibrary> sharedAssets() const;

    AssetLibrary& assets();
    const std::string& dir() const;
    const std::vector<Scene>& scenes() const;
    int sceneIndex(std::string_view name) const;  // -1 if not listed
    // The orientation build.json locks the game to ("orientation": "landscape", "portrait" or
    // "any", the default).
    ScreenOrientation orientation() const;

    // Where the scenes' cooked files are looked for (core/content/CookedScene.h); none until set
    // (empty sets none again). A cooked file that matches its scene's text (and assets.json)
    // stands in for the text, in checks and loads alike: the cook checked that text with the same
    // check. Any other file there is logged and the text is used.
    void useCookedFolder(std::string folder);
    const std::string& cookedFolder() const;
    // The hash a cooked file of this scene text must carry (sceneContentHash with assets.json's).
    std::uint64_t contentHash(std::string_view sceneText) const;

private:
    struct State;
    explicit Content(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// Loads one scene file into the world: its objects become roots of the current scene. `roots`,
// when given, receives the new root objects in file order. False (nothing built) on any problem.
bool loadSceneFile(World& world, const std::string& path, AssetLibrary& assets,
                   std::vector<ContentProblem>& problems, std::vector<SceneObject*>* roots = nullptr);
bool loadSceneText(World& world, std::string_view text, const std::string& fileName, AssetLibrary& assets,
                   std::vector<ContentProblem>& problems, std::vector<SceneObject*>* roots = nullptr);
// loadSceneText's one pass without its last step, for a scene change (SceneEntry::stage): the roots
// stay inactive and `activate` applies their authored flags. `cooked` receives the scene's cooked
// form (core/content/CookedScene.h), made from what was built before anything of it ran, or stays
// empty if a field it sets has no cooked form. False, with nothing built, on any problem.
bool stageSceneText(World& world, std::string_view text, const std::string& fileName, AssetLibrary& assets,
                    std::uint64_t contentHash, std::vector<ContentProblem>& problems, std::string& cooked,
                    std::function<void()>& activate);
// Only the check of loadSceneText: true if the text would load.
bool checkSceneText(std::string_view text, const std::string& fileName, AssetLibrary& assets,
                    std::vector<ContentProblem>& problems);

// A scene read, parsed and checked once, to be built again and again without any of that: each
// build gives what a first load of the same text gives (objects, fields, references, events,
// active flags, the lifecycle calls in the same order). Content folders keep one per scene file
// and read the file again only when it changes, so a scene that reloads itself (a restart, the
// next level) costs only the building.
class SceneTemplate {
public:
    // nullptr, with every problem in `problems`, if the text would not load.
    static std::unique_ptr<SceneTemplate> fromText(std::string_view text, const std::string& fileName,
                                                   AssetLibrary& assets, std::vector<ContentProblem>& problems);
    ~SceneTemplate();
    SceneTemplate(const SceneTemplate&) = delete;
    SceneTemplate& operator=(const SceneTemplate&) = delete;

    // As loadSceneText after its check. `assets` (given to fromText) must still be alive.
    bool build(World& world, std::vector<ContentProblem>& problems, std::vector<SceneObject*>* roots = nullptr);
    // The build without its last step: every new root left inactive, and the function that applies
    // their authored active flags returned (empty, nothing kept, if the build failed).
    std::function<void()> stage(World& world, std::vector<ContentProblem>& problems);
    const std::string& fileName() const;
    // Its cooked form (core/content/CookedScene.h) for a scene text of `contentHash`; false with
    // `uncookable` set if a field it sets has a kind with no cooked form.
    bool cook(std::uint64_t contentHash, std::string& cooked, std::string& uncookable) const;

private:
    struct Impl;
    explicit SceneTemplate(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Writes the given roots (and everything below) in the scene format. References are written as
// paths from these roots; an object whose path is not unique gets a generated "id" when something
// refers to it. A reference to an object outside these trees is written as its world path (and
// logged as a warning), which will not resolve when the scene is loaded again.
json saveScene(const std::vector<SceneObject*>& roots);

// Logs each problem at error level, one line each.
void logProblems(const std::vector<ContentProblem>& problems);

}  // namespace bg
