#include "app/CheckContent.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "app/RunSetup.h"
#include "app/Runner.h"
#include "core/base/Files.h"
#include "core/base/Json.h"
#include "core/content/ModelFile.h"
#include "core/content/SceneFile.h"

namespace bg {
namespace {

// One scene file as JSON, with its objects by path, for the checks that span scenes. The loader
// has already checked every reference, so these lookups only fail on content it rejected too.
struct SceneDoc {
    std::string file;
    json doc;
    std::map<std::string, const json*> byPath;
    std::map<std::string, std::string> pathOfId;
    std::map<std::string, int> sharedPaths;  // a path that more than one object has: how many

    void index(const json& objects, const std::string& prefix) {
        if (!objects.is_array()) return;
        for (const json& o : objects) {
            if (!o.is_object() || !o.contains("name") || !o["name"].is_string()) continue;
            std::string path = prefix.empty() ? o["name"].get<std::string>() : prefix + "/" + o["name"].get<std::string>();
            if (!byPath.emplace(path, &o).second) ++sharedPaths.try_emplace(path, 1).first->second;
            if (o.contains("id") && o["id"].is_string()) pathOfId.emplace(o["id"].get<std::string>(), path);
            if (o.contains("children")) index(o["children"], path);
        }
    }

    // An object reference as written in a field: a path, {"id": ...} or, for a component
    // reference, {"object": <ref>, ...}. "" when it names nothing.
    std::string resolve(const json& ref) const {
        if (ref.is_string()) return byPath.count(ref.get<std::string>()) ? ref.get<std::string>() : "";
        if (ref.is_object() && ref.contains("id") && ref["id"].is_string()) {
            auto it = pathOfId.find(ref["id"].get<std::string>());
            return it == pathOfId.end() ? "" : it->second;
        }
        if (ref.is_object() && ref.contains("object")) return resolve(ref["object"]);
        return "";
    }

    const json* object(const std::string& path) const {
        auto it = byPath.find(path);
        return it == byPath.end() ? nullptr : it->second;
    }

    static const json& children(const json& o) {
        static const json none = json::array();
        return o.contains("children") && o["children"].is_array() ? o["children"] : none;
    }
};

struct Found {
    const SceneDoc* scene;
    std::string path;
    const json* fields;  // the component's "fields", or an empty object

    const json& field(const char* name) const {
        static const json none;
        return fields->contains(name) ? (*fields)[name] : none;
    }
    std::size_t count(const char* name) const {
        const json& f = field(name);
        return f.is_array() ? f.size() : 0;
    }
};

std::vector<Found> componentsOfType(const std::vector<SceneDoc>& scenes, const std::string& type) {
    static const json noFields = json::object();
    std::vector<Found> found;
    for (const SceneDoc& s : scenes)
        for (const auto& [path, o] : s.byPath) {
            if (!o->contains("components") || !(*o)["components"].is_array()) continue;
            for (const json& c : (*o)["components"])
                if (c.is_object() && c.value("type", "") == type)
                    found.push_back({&s, path, c.contains("fields") && c["fields"].is_object() ? &c["fields"] : &noFields});
        }
    return found;
}

// Every event call in an object's components, wherever the event sits in their fields.
void eventCalls(const json& value, std::vector<const json*>& calls) {
    if (value.is_object()) {
        if (value.contains("operation") && value.contains("component") && value.contains("target")) calls.push_back(&value);
        for (const auto& [key, member] : value.items()) eventCalls(member, calls);
    } else if (value.is_array()) {
        for (const json& member : value) eventCalls(member, calls);
    }
}

class Checker {
public:
    explicit Checker(std::vector<ContentProblem>& problems) : problems_(problems) {}

    // Some scene was left out of the cross checks (the loader rejected it): what it would have
    // held is not missing.
    bool partial = false;

    void problem(const std::string& file, const std::string& object, const std::string& field, const std::string& message) {
        problems_.push_back({file, object, field, message});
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
    void models(const std::string& dir, const AssetLibrary& assets, const std::vector<SceneDoc>& scenes) {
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
        for (const Found& slot : componentsOfType(scenes, "MeshSlot")) {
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

    void crossChecks(const std::vector<SceneDoc>& scenes) {
        levels(scenes);
        characters(scenes);
        customization(scenes);
        rewardBox(scenes);
        for (const SceneDoc& scene : scenes) eventLoops(scene);
    }

private:
    // Every number in the list field is zero or more: a negative reward or price would take coins.
    void nonNegative(const Found& f, const char* type, const char* field, const char* what) {
        const json& list = f.field(field);
        if (!list.is_array()) return;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].is_number() && list[i].get<double>() < 0)
                problem(f.scene->file, f.path, std::string(type) + "." + field + "[" + std::to_string(i) + "]",
                        std::string(what) + " is " + list[i].dump() + "; it must not be negative");
    }

    static std::string where(const Found& f, const char* type, const char* field) {
        return f.scene->file + ": " + f.path + ": " + type + "." + field;
    }

    void levels(const std::vector<SceneDoc>& scenes) {
        auto wallets = componentsOfType(scenes, "StoreScriptHandler");
        for (const Found& w : wallets) {
            nonNegative(w, "StoreScriptHandler", "rewardPerLevels", "a level's reward");
            nonNegative(w, "StoreScriptHandler", "costOfProduct", "a character's price");
        }
        // A folder without a gameplay scene (a demonstration, a menu fixture) has no levels: what
        // it does have is checked on its own.
        auto controllers = componentsOfType(scenes, "GameplayScript_Handler");
        if (controllers.empty()) return;
        hasLevels_ = true;
        const Found& gameplay = controllers.front();
        const std::size_t levelCount = gameplay.count("Levels");
        const std::string levelsAt = where(gameplay, "GameplayScript_Handler", "Levels");
        if (levelCount == 0) problem(gameplay.scene->file, gameplay.path, "GameplayScript_Handler.Levels", "lists no level");

        if (wallets.empty() && !partial) problem("build.json", "", "", "no scene holds the wallet StoreScriptHandler");
        for (const Found& w : wallets)
            if (w.count("rewardPerLevels") < levelCount)
                problem(w.scene->file, w.path, "StoreScriptHandler.rewardPerLevels",
                        "has " + std::to_string(w.count("rewardPerLevels")) + " rewards for " +
                            std::to_string(levelCount) + " levels (" + levelsAt + ")");

        for (const Found& ls : componentsOfType(scenes, "LevelSelection")) {
            std::string parentPath = ls.scene->resolve(ls.field("levelsParent"));
            const json* parent = ls.scene->object(parentPath);
            if (!parent) {
                problem(ls.scene->file, ls.path, "LevelSelection.levelsParent", "is not set");
                continue;
            }
            const json& buttons = SceneDoc::children(*parent);
            if (buttons.size() < levelCount)
                problem(ls.scene->file, ls.path, "LevelSelection.levelsParent",
                        "has " + std::to_string(buttons.size()) + " level buttons for " + std::to_string(levelCount) +
                            " levels (" + levelsAt + ")");
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                std::string path = parentPath + "/" + buttons[i].value("name", "");
                if (SceneDoc::children(buttons[i]).empty())
                    problem(ls.scene->file, path, "children", "level button " + std::to_string(i) + " has no lock cover (its first child)");
                if (!selectsLevel(*ls.scene, buttons[i], ls.path, static_cast<int>(i)))
                    problem(ls.scene->file, path, "Button.onClick",
                            "does not call LevelSelection.selectLevel on " + ls.path + " with " + std::to_string(i));
            }
        }
    }

    static bool selectsLevel(const SceneDoc& scene, const json& button, const std::string& selectionPath, int level) {
        if (!button.contains("components")) return false;
        for (const json& c : button["components"]) {
            if (c.value("type", "") != "Button" || !c.contains("fields") || !c["fields"].contains("onClick")) continue;
            for (const json& call : c["fields"]["onClick"])
                if (call.value("component", "") == "LevelSelection" && call.value("operation", "") == "selectLevel" &&
                    scene.resolve(call["target"]) == selectionPath && call.contains("arg") && call["arg"].is_number_integer() &&
                    call["arg"].get<int>() == level)
                    return true;
        }
        return false;
    }

    void characters(const std::vector<SceneDoc>& scenes) {
        auto stores = componentsOfType(scenes, "SelectionStoreHandler");
        auto wallets = componentsOfType(scenes, "StoreScriptHandler");
        for (const Found& store : stores) {
            const std::size_t n = store.count("objectSelected");
            const std::string charactersAt = where(store, "SelectionStoreHandler", "objectSelected");
            if (n == 0) problem(store.scene->file, store.path, "SelectionStoreHandler.objectSelected", "lists no character");
            for (const Found& w : wallets)
                if (w.count("costOfProduct") < n)
                    problem(w.scene->file, w.path, "StoreScriptHandler.costOfProduct",
                            "has " + std::to_string(w.count("costOfProduct")) + " prices for " + std::to_string(n) +
                                " characters (" + charactersAt + ")");
            for (const Found& cam : componentsOfType(scenes, "SelectionCamera"))
                if (cam.scene == store.scene && cam.count("Target_Position") < n)
                    problem(store.scene->file, cam.path, "SelectionCamera.Target_Position",
                            "has " + std::to_string(cam.count("Target_Position")) + " camera poses for " + std::to_string(n) +
                                " characters (" + charactersAt + ")");
            const json& start = store.field("currentSelected");
            if (start.is_number_integer() && (start.get<int>() < 0 || start.get<std::size_t>() >= n))
                problem(store.scene->file, store.path, "SelectionStoreHandler.currentSelected",
                        std::to_string(start.get<int>()) + " names no character (0 to " + std::to_string(n) + " - 1)");
        }
        if (hasLevels_ && !partial && !wallets.empty() && stores.empty()) problem("build.json", "", "", "no scene holds the character store SelectionStoreHandler");
    }

    void customization(const std::vector<SceneDoc>& scenes) {
        struct Category {
            const char* price;
            const char* texture;
            const char* current;
            const char* preview;
            const char* apply;
        };
        static const Category kCategories[] = {
            {"clothPrice", "clothTextue", "currentCloth", "ClothChangeTemp", "ClothChange"},
            {"hairPrice", "hairTextue", "currentHair", "HairChangeTemp", "HairChange"},
            {"eyePrice", "eyeTextue", "currentEye", "EyeChangeTemp", "EyeChange"},
        };
        for (const Found& pc : componentsOfType(scenes, "PlayerCustomization")) {
            const json& data = pc.field("playerdata");
            auto size = [&](const char* name) -> std::size_t {
                return data.is_object() && data.contains(name) && data[name].is_array() ? data[name].size() : 0;
            };
            const std::string at = "PlayerCustomization.playerdata.";
            if (size("playerMaterial") < 3)
                problem(pc.scene->file, pc.path, at + "playerMaterial",
                        "has " + std::to_string(size("playerMaterial")) + " materials; cloth, hair and eye need 3");
            std::vector<const json*> calls;
            for (const auto& [path, o] : pc.scene->byPath)
                if (o->contains("components")) eventCalls((*o)["components"], calls);
            for (const Category& c : kCategories) {
                if (data.is_object() && data.contains(c.price) && data[c.price].is_array())
                    for (std::size_t i = 0; i < data[c.price].size(); ++i)
                        if (const json& price = data[c.price][i]; price.is_number() && price.get<double>() < 0)
                            problem(pc.scene->file, pc.path, at + c.price + "[" + std::to_string(i) + "]",
                                    "an item's price is " + price.dump() + "; it must not be negative");
                const std::size_t prices = size(c.price), textures = size(c.texture);
                if (prices < 5)
                    problem(pc.scene->file, pc.path, at + c.price, "has " + std::to_string(prices) + " prices; the save file keeps 5");
                if (textures != prices)
                    problem(pc.scene->file, pc.path, at + c.texture,
                            "has " + std::to_string(textures) + " textures for " + std::to_string(prices) + " priced items (" +
                                c.price + ")");
                const std::size_t items = std::min(prices, textures);
                const json& current = data.is_object() && data.contains(c.current) ? data[c.current] : json();
                if (!current.is_number_integer() || current.get<int>() < 1 || current.get<std::size_t>() > items)
                    problem(pc.scene->file, pc.path, at + c.current,
                            "names no item (items are numbered 1 to " + std::to_string(items) + ")");
                for (const json* call : calls) {
                    std::string op = call->value("operation", "");
                    if (call->value("component", "") != "PlayerCustomization" || (op != c.preview && op != c.apply)) continue;
                    const json& arg = call->contains("arg") ? (*call)["arg"] : json();
                    if (!arg.is_number_integer() || arg.get<int>() < 1 || arg.get<std::size_t>() > items)
                        problem(pc.scene->file, pc.scene->resolve((*call)["target"]), std::string("PlayerCustomization.") + op,
                                "a call passes " + arg.dump() + ", which names no item (1 to " + std::to_string(items) + ")");
                }
            }
        }
    }

    void rewardBox(const std::vector<SceneDoc>& scenes) {
        constexpr std::size_t kRungs = 6;
        for (const Found& box : componentsOfType(scenes, "RewardBox")) {
            if (box.count("userRewards") != kRungs)
                problem(box.scene->file, box.path, "RewardBox.userRewards",
                        "has " + std::to_string(box.count("userRewards")) + " rungs; the ladder has 6");
            const json& rewards = box.field("userRewards");
            if (rewards.is_array())
                for (std::size_t i = 0; i < rewards.size(); ++i)
                    if (!rewards[i].is_object() || !rewards[i].contains("Amount") || !rewards[i]["Amount"].is_number_integer() ||
                        rewards[i]["Amount"].get<int>() <= 0)
                        problem(box.scene->file, box.path, "RewardBox.userRewards[" + std::to_string(i) + "].Amount",
                                "a rung must pay a positive amount");
            const json& wait = box.field("waitTimeToActivateRewards");
            if (wait.is_number() && wait.get<double>() < 0)
                problem(box.scene->file, box.path, "RewardBox.waitTimeToActivateRewards", "the cooldown is negative");
            for (const char* parentField : {"rewardsParent", "rewardsCheckMarksParent"}) {
                const json* parent = box.scene->object(box.scene->resolve(box.field(parentField)));
                std::size_t n = parent ? SceneDoc::children(*parent).size() : 0;
                if (n < kRungs)
                    problem(box.scene->file, box.path, std::string("RewardBox.") + parentField,
                            "has " + std::to_string(n) + " children; the ladder has 6");
                else if (std::string(parentField) == "rewardsParent")
                    for (const json& tile : SceneDoc::children(*parent))
                        if (SceneDoc::children(tile).size() < 3)
                            problem(box.scene->file, box.scene->resolve(box.field(parentField)) + "/" + tile.value("name", ""),
                                    "children", "a reward tile needs its icon image at child 1 and amount text at child 2");
            }
        }
    }

    // Which operations run which events of their own component. An event whose calls lead back to
    // itself runs until the engine cuts it (32 nested, 10,000 calls per event), so a loop in scene
    // data is a problem even though the game survives it.
    struct Invokes {
        const char* type;
        const char* operation;
        std::vector<const char*> events;
    };

    void eventLoops(const SceneDoc& scene) {
        static const Invokes kInvokes[] = {
            {"Button", "click", {"onClick"}},
            {"Slider", "setValue", {"onValueChanged"}},
            {"CutscenePlayer", "play", {"sequence", "onStopped"}},
            {"CutscenePlayer", "stop", {"onStopped"}},
            {"PolicyManager", "ShowPolicy", {"OnAcceptPolicy"}},
            {"PolicyManager", "AcceptOurPrivacyPolicy", {"OnAcceptPolicy"}},
            {"RewardVideoAdCaller", "CallRewardedVideo", {"OnWatchVideoFailed"}},
            {"RewardVideoAdCaller", "VideoWatches", {"OnWatchVideoSuccess"}},
            {"RewardVideoAdCaller", "RewardedVideoFailed", {"OnWatchVideoFailed"}},
        };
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
                for (const Invokes& i : kInvokes)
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

    std::vector<ContentProblem>& problems_;
    bool hasLevels_ = false;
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

    Checker checker(problems);
    checker.assetFiles(dir);
    std::vector<SceneDoc> scenes;
    for (const Content::Scene& s : content->scenes()) {
        if (rejected.count(s.file)) {
            checker.partial = true;
            continue;
        }
        // One document per file: a build list may name a scene many times, and each copy would
        // cost the whole parsed document again (tens of MB for a large scene).
        if (std::any_of(scenes.begin(), scenes.end(), [&](const SceneDoc& d) { return d.file == s.file; })) continue;
        auto text = readFile(joinPath(dir, s.file), kMaxSceneBytes);
        JsonError error;
        std::optional<json> doc = text ? parseJson(*text, {kMaxSceneBytes, kMaxSceneDepth}, error) : std::nullopt;
        if (!doc || !doc->is_object()) continue;  // already reported by the loader
        SceneDoc& scene = scenes.emplace_back();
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
    checker.crossChecks(scenes);
    checker.models(dir, content->assets(), scenes);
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
