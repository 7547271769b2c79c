#include "app/CheckContent.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "app/Modules.h"
#include "app/RunSetup.h"
#include "app/Runner.h"
#include "core/base/Files.h"
#include "core/base/Json.h"
#include "core/content/ContentCheck.h"
#include "core/content/ModelFile.h"
#include "core/content/SceneFile.h"

namespace bg {
namespace {

// The checks that know no game rule: asset files, models, event loops. The game's own rules are
// declared by its modules (RunModule::checkContent).
class Checker {
public:
    explicit Checker(ContentCheck& check) : check_(check) {}

    void problem(const std::string& file, const std::string& object, const std::string& field, const std::string& message) {
        check_.problem(file, object, field, message);
    }

    void assetFiles(const std::string& dir) {
        auto text = readFile(joinPath(dir, "assets.json"), AssetLibrary::kMaxFileBytes);
        if (!text) return;  // optional; the loader reported any other fault
        JsonError error;
        auto doc = parseJson(*text, {}, error);
        if (!doc || !doc->is_object()) return;
        for (const auto& [kind, assets] : doc->items()) {
            if (!assets.is_object()) continue;
            for (const auto& [name, asset] : assets.items()) {
                if (!asset.is_object() || !asset.contains("file") || !asset["file"].is_string()) continue;
                std::string file = asset["file"].get<std::string>();
                std::error_code ec;
                if (!isContentPath(file) || !std::filesystem::is_regular_file(joinPath(dir, file), ec))
                    problem("assets.json", "", kind + "." + name + ".file", "no file \"" + file + "\" in the content folder");
            }
        }
    }

    // Every model a mesh asset names: the file reads, its meshes and slots exist; every renderer
    // of such a mesh has no more materials than the mesh has slots; and a skinned model under an
    // Animator has a clip for every state the animation sets can play (the movement controls
    // give the baby any of them).
    void models(const std::string& dir, const AssetLibrary& assets) {
        auto text = readFile(joinPath(dir, "assets.json"), AssetLibrary::kMaxFileBytes);
        JsonError error;
        auto doc = text ? parseJson(*text, {}, error) : std::nullopt;
        if (!doc || !doc->is_object()) return;
        std::vector<std::shared_ptr<const AnimationSet>> sets;
        if (doc->contains("animationSets") && (*doc)["animationSets"].is_object())
            for (const auto& [name, v] : (*doc)["animationSets"].items())
                if (auto set = assets.find<AnimationSet>(name)) sets.push_back(set);
        struct Checked {
            std::shared_ptr<const ModelFile> file;
            bool skinned = false;
        };
        std::map<std::string, Checked> meshes;
        if (doc->contains("meshes") && (*doc)["meshes"].is_object())
            for (const auto& [name, v] : (*doc)["meshes"].items()) {
                std::shared_ptr<Mesh> mesh = assets.find<Mesh>(name);
                if (!mesh || !mesh->isModel()) continue;
                const std::string at = "meshes." + name;
                std::string why;
                std::error_code ec;
                if (!std::filesystem::is_regular_file(joinPath(dir, mesh->file), ec)) continue;  // reported by assetFiles
                std::shared_ptr<const ModelFile> file = sharedModelFile(joinPath(dir, mesh->file), why);
                if (!file) {
                    problem("assets.json", "", at + ".file", "\"" + mesh->file + "\" is not a model the game reads: " + why);
                    continue;
                }
                std::vector<const ModelFile::Mesh*> drawn;
                for (const std::string& m : mesh->fileMeshes) {
                    if (const ModelFile::Mesh* found = file->mesh(m)) drawn.push_back(found);
                    else problem("assets.json", "", at + ".mesh", "\"" + mesh->file + "\" has no mesh \"" + m + "\"");
                }
                if (mesh->fileMeshes.empty())
                    for (const ModelFile::Mesh& m : file->meshes)
                        if (!m.skinned) drawn.push_back(&m);
                for (const std::string& slot : mesh->slots) {
                    bool found = false;
                    for (const ModelFile::Mesh* m : drawn)
                        for (const std::string& s : m->slots()) found = found || s == slot;
                    if (!found) problem("assets.json", "", at + ".slots", "no part of the mesh has the material \"" + slot + "\"");
                }
                bool skinned = false;
                for (const ModelFile::Mesh* m : drawn) skinned = skinned || m->skinned;
                meshes[name] = {file, skinned};
            }
        for (const FoundComponent& slot : check_.componentsOfType("MeshSlot")) {
            const json& ref = slot.field("mesh");
            if (!ref.is_string()) continue;
            auto it = meshes.find(ref.get<std::string>());
            if (it == meshes.end()) continue;
            std::shared_ptr<Mesh> mesh = assets.find<Mesh>(it->first);
            const json* o = slot.scene->object(slot.path);
            for (const json& c : o && o->contains("components") ? (*o)["components"] : json::array()) {
                if (c.value("type", "") != "Renderer" || !c.contains("fields") || !c["fields"].contains("materials")) continue;
                const std::size_t n = c["fields"]["materials"].is_array() ? c["fields"]["materials"].size() : 0;
                if (n > mesh->slots.size())
                    problem(slot.scene->file, slot.path, "Renderer.materials",
                            "has " + std::to_string(n) + " materials for the " + std::to_string(mesh->slots.size()) +
                                " slots of mesh \"" + it->first + "\"");
            }
            if (!it->second.skinned) continue;
            // The animator that poses it: on the object or its nearest ancestor.
            std::string at = slot.path;
            bool animated = false;
            while (!animated && !at.empty()) {
                const json* up = slot.scene->object(at);
                for (const json& c : up && up->contains("components") ? (*up)["components"] : json::array())
                    animated = animated || c.value("type", "") == "Animator";
                auto cut = at.rfind('/');
                at = cut == std::string::npos ? "" : at.substr(0, cut);
            }
            if (!animated) continue;
            for (const auto& set : sets)
                for (const AnimationSet::State& state : set->states)
                    if (!it->second.file->clip(state.name))
                        problem(slot.scene->file, slot.path, "MeshSlot.mesh",
                                "\"" + mesh->file + "\" has no clip \"" + state.name + "\" for state \"" + state.name +
                                    "\" of animation set \"" + set->name() + "\"");
        }
    }

    // An event whose calls lead back to itself runs until the engine cuts it (32 nested, 10,000
    // calls per event), so a loop in scene data is a problem even though the game survives it. A
    // call continues the chain when its operation runs events of its own component (the modules
    // declare which: ContentCheck::raises).
    void eventLoops(const CheckedScene& scene) {
        struct Node {
            std::string object, type, field;
            std::vector<const json*> calls;
            std::vector<std::size_t> next;
        };
        std::vector<Node> nodes;
        std::map<std::tuple<std::string, std::string, std::string>, std::size_t> byKey;
        for (const auto& [path, o] : scene.byPath) {
            if (!o->contains("components") || !(*o)["components"].is_array()) continue;
            for (const json& c : (*o)["components"]) {
                if (!c.is_object() || !c.contains("fields") || !c["fields"].is_object()) continue;
                for (const auto& [field, value] : c["fields"].items()) {
                    std::vector<const json*> calls;
                    eventCalls(value, calls);
                    if (calls.empty()) continue;
                    byKey.emplace(std::make_tuple(path, c.value("type", ""), field), nodes.size());
                    nodes.push_back({path, c.value("type", ""), field, std::move(calls), {}});
                }
            }
        }
        for (Node& node : nodes)
            for (const json* call : node.calls)
                for (const ContentCheck::Raise& i : check_.raised())
                    if (call->value("component", "") == i.type && call->value("operation", "") == i.operation)
                        for (const char* event : i.events) {
                            auto it = byKey.find({scene.resolve((*call)["target"]), i.type, event});
                            if (it != byKey.end()) node.next.push_back(it->second);
                        }
        // Each loop is said once, at the first of its events in path order.
        std::vector<bool> onReportedLoop(nodes.size(), false);
        for (std::size_t start = 0; start < nodes.size(); ++start) {
            if (onReportedLoop[start]) continue;
            std::vector<std::size_t> parent(nodes.size(), nodes.size());
            std::vector<std::size_t> queue(nodes[start].next.begin(), nodes[start].next.end());
            for (std::size_t n : queue) parent[n] = start;
            bool loops = false;
            for (std::size_t at = 0; at < queue.size() && !loops; ++at) {
                if (queue[at] == start) loops = true;
                else
                    for (std::size_t n : nodes[queue[at]].next)
                        if (parent[n] == nodes.size()) {
                            parent[n] = queue[at];
                            queue.push_back(n);
                        }
            }
            if (!loops) continue;
            // Walked back from `start`: its predecessors, last one first.
            std::vector<std::size_t> loop;
            for (std::size_t n = parent[start]; n != start; n = parent[n]) loop.push_back(n);
            loop.push_back(start);
            std::string chain;
            for (auto it = loop.rbegin(); it != loop.rend(); ++it) {
                onReportedLoop[*it] = true;
                chain += nodes[*it].object + " (" + nodes[*it].type + "." + nodes[*it].field + ") -> ";
            }
            const Node& first = nodes[start];
            problem(scene.file, first.object, first.type + "." + first.field,
                    "the event can reach itself: " + chain + first.object +
                        "; the game cuts it short (32 nested, 10000 calls)");
        }
    }

private:
    ContentCheck& check_;
};

}  // namespace

std::vector<ContentProblem> checkContent(const std::string& dir, std::vector<ContentProblem>* warnings) {
    registerGameTypes();
    std::vector<ContentProblem> problems;
    std::unique_ptr<Content> content = Content::open(dir, problems);
    if (!content) return problems;
    content->validateAll(problems);
    // A scene the loader rejected is left out of the cross checks: its problem (a mistyped field
    // name, say) is reported, not the empty lists it leaves behind.
    std::set<std::string> rejected;
    for (const ContentProblem& p : problems) rejected.insert(p.file);

    ContentCheck check(problems);
    Checker checker(check);
    checker.assetFiles(dir);
    std::vector<CheckedScene>& scenes = check.scenes();
    for (const Content::Scene& s : content->scenes()) {
        if (rejected.count(s.file)) {
            check.setPartial();
            continue;
        }
        // One document per file: a build list may name a scene many times, and each copy would
        // cost the whole parsed document again (tens of MB for a large scene).
        if (std::any_of(scenes.begin(), scenes.end(), [&](const CheckedScene& d) { return d.file == s.file; })) continue;
        auto text = readFile(joinPath(dir, s.file), kMaxSceneBytes);
        JsonError error;
        std::optional<json> doc = text ? parseJson(*text, {kMaxSceneBytes, kMaxSceneDepth}, error) : std::nullopt;
        if (!doc || !doc->is_object()) continue;  // already reported by the loader
        CheckedScene& scene = scenes.emplace_back();
        scene.file = s.file;
        scene.doc = std::move(*doc);
        if (scene.doc.contains("objects")) scene.index(scene.doc["objects"], "");
        // Siblings that share a name: a path (a script's, a reference's) reaches only the first,
        // and so do these checks. Said once per path; legal, so not a problem.
        if (warnings)
            for (const auto& [path, count] : scene.sharedPaths)
                warnings->push_back({scene.file, path, "",
                                     "warning: " + std::to_string(count) + " objects have this path; a path reaches "
                                     "only the first (give them different names)"});
    }
    for (const RunModule& module : gameModules())
        if (module.checkContent) module.checkContent(check);
    for (const CheckedScene& scene : scenes) checker.eventLoops(scene);
    checker.models(dir, content->assets());
    return problems;
}

int runCheckContent(const std::string& dir, std::ostream& out) {
    std::vector<ContentProblem> warnings;
    std::vector<ContentProblem> problems = checkContent(dir, &warnings);
    for (const ContentProblem& w : warnings) out << w.text() << '\n';
    for (const ContentProblem& p : problems) out << p.text() << '\n';
    return problems.empty() ? kPassed : kBadInput;
}

}  // namespace bg
