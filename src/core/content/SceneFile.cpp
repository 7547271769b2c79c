/*
 * Turns scene JSON into objects in a World and back, and keeps checked forms of a content folder's
 * scenes. Loading flattens the object tree into a node list, makes the objects with their roots
 * inactive, and only then reads the fields, so a reference may lead forward in the document. Roots
 * are switched on last, which is when their lifecycle starts; a build with problems has its
 * objects discarded instead. A template keeps its checked objects as prototypes to copy or cook,
 * and the folder's state picks a template, a cooked form or the text by the file's modification
 * time and size.
 */
#include "core/content/SceneFile.h"

#include <filesystem>
#include <functional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "core/base/Files.h"
#include "core/base/Log.h"
#include "core/base/Spelling.h"
#include "core/content/CookedObjectTable.h"
#include "core/content/CookedScene.h"
#include "core/content/Reflect.h"
#include "core/SceneObject.h"

namespace bg {
namespace {

using namespace std::string_view_literals;

// ------------------------------------------------------------------------------------ loading

// A field the scene sets, resolved once: the copy from the prototype or, for a kind that cannot be
// copied, the value to read again.
struct FieldSlot {
    // Points into the field array of the component's type, so that cook can turn it into a
    // position by subtracting the array's start.
    const FieldInfo* field;
    // Points into the parsed document, which therefore has to stay where it is for as long as the
    // slot is used.
    const json* value;
};

// One accepted entry of an object's "components" list. Each makeObjects overwrites `built`, while
// `prototype` stays as keepPrototypes set it; a copy reads from the second and writes to the
// first, so the two must not be mixed up.
struct ComponentSpec {
    const TypeInfo* type = nullptr;
    const json* fields = nullptr;  // null when the entry gives none
    bool enabled = true;
    std::uint32_t ordinal = 0;     // among the object's components of its type: "AudioSource[1]" in messages
    Component* built = nullptr;    // in the world being built
    Component* prototype = nullptr;  // in a template's own world: the values as first decoded
    std::vector<FieldSlot> plan;
};

// One object of the scene, independent of any world until makeObjects sets `built`. The defaults
// here are what an object gets when the scene leaves a member out, and SceneWriter omits exactly
// these values for the transform and the active flag, so a change on one side needs the same
// change on the other.
struct Node {
    std::string name;
    std::string path;  // within the file, for messages and references
    std::string id;
    // Points at the string inside the document; null means the scene gives no tag, which is
    // different from giving an empty one.
    const std::string* tag = nullptr;
    bool active = true;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    // Position of the parent in the loader's node list, -1 for a root. An index stays right if the
    // list moves its nodes; a pointer would not.
    int parent = -1;
    std::vector<ComponentSpec> components;
    SceneObject* built = nullptr;
};

// The separator depends on whether anything has been written yet: {"name", "id"} gives "name",
// then "name, id".
std::string joinList(std::initializer_list<std::string_view> items) {
    std::string out;
    for (std::string_view s : items) out += (out.empty() ? "" : ", ") + std::string(s);
    return out;
}

// Reads one scene document: `parse` checks its structure into a flat list of nodes (parents
// before children), `build` makes the objects in a world and reads every field, resolving
// references against the objects it made. Every problem goes to `problems`.
class SceneLoader final : public FieldReader, public FieldRemap {
public:
    // The file name, library and problem list are held by reference, so they must outlive the
    // loader. A caller that passes a temporary file name would leave every later report reading a
    // dead string.
    SceneLoader(const std::string& file, AssetLibrary& assets, std::vector<ContentProblem>& problems)
        : file_(file), assets_(assets), problems_(problems) {}

    // Returns true only if no problem was found. Apart from a document that is no object at all,
    // it goes on after each problem, so `nodes_` may hold a partial scene on false; build can
    // still run on that to find field problems.
    bool parse(const json& doc) {
        if (!doc.is_object()) {
            report("", "", "expected a scene object {\"format\": 1, \"objects\": [...]}, got " +
                               codec_detail::describe(doc));
            return false;
        }
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            if (it.key() != "format" && it.key() != "objects")
                report("", it.key(), "unknown member (expected format, objects)");
        }
        // A document without a format is accepted, and a different one is reported without
        // stopping, so that the rest of the scene is checked in the same pass.
        if (auto f = doc.find("format"); f != doc.end() && *f != kSceneFormat)
            report("", "format", "unsupported format " + f->dump() + " (this loader reads " +
                                     std::to_string(kSceneFormat) + ")");
        auto objects = doc.find("objects");
        if (objects == doc.end()) {
            report("", "objects", "missing: a scene lists its root objects in \"objects\"");
        } else if (!objects->is_array()) {
            report("", "objects", "expected an array of objects, got " + codec_detail::describe(*objects));
        } else {
            // Sized once: a growing list would move every node (and free ever larger blocks) as it grows.
            nodes_.reserve(countObjects(*objects));
            // Goes depth first: each object is appended before its children, which gives the order
            // makeObjects relies on to find a parent already built.
            for (std::size_t i = 0; i < objects->size(); ++i) parseObject((*objects)[i], -1, "objects", i);
        }
        // Paths are known only now: a sibling of the same name may come later.
        paths_.reserve(nodes_.size());
        // Maps each path to its node, and marks a path that turns up again as ambiguous. With two
        // objects at "Canvas/Button", the first stores its index, the second finds the entry taken
        // and overwrites it with -1; a third only writes -1 again. The clash is an error only if
        // some reference uses the path. The keys are views into the nodes' strings, so `nodes_`
        // must not change after this.
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            auto [it, fresh] = paths_.try_emplace(nodes_[i].path, static_cast<int>(i));
            if (!fresh) it->second = kAmbiguous;
        }
        return count_ == 0;
    }

    // Makes the objects (roots inactive, so no lifecycle runs) and reads every field.
    bool build(World& world) {
        // Success is judged by the problems this build adds, not by the total: check calls build
        // even after parse has reported some.
        const int before = count_;
        // All objects and components exist before the first field is read. Reading while making
        // them would leave a reference to a later object with nothing to point at.
        makeObjects(world);
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            node_ = static_cast<int>(i);
            for (ComponentSpec& spec : nodes_[i].components) {
                // Without "fields" the component keeps the values its creation gave it.
                if (!spec.fields) continue;
                setComponentField(spec);
                // The loader passes itself as the FieldReader: while reading, the codecs come back
                // through resolveObject, resolveComponent and resolveAsset, and through error,
                // which takes the place to blame from `node_` and the current field.
                readFields(static_cast<void*>(spec.built), spec.type->fields(), *spec.fields, *this, spec.type->name());
            }
        }
        node_ = -1;
        setField(std::string_view());
        return count_ == before;
    }

    // After a clean build: what was built becomes the prototypes that buildFromPrototypes copies,
    // and each component's fields are resolved to the slots the scene sets.
    void keepPrototypes() {
        // Start from empty tables, so that keys left from an earlier call cannot lead to nodes of
        // this one.
        prototypeNodes_.clear();
        prototypeComponents_.clear();
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            Node& n = nodes_[i];
            prototypeNodes_.emplace(n.built, static_cast<int>(i));
            for (std::size_t c = 0; c < n.components.size(); ++c) {
                ComponentSpec& spec = n.components[c];
                // The next makeObjects replaces `built`, so the pointer is saved here. The world
                // holding these objects has to live as long as copies or cooking are wanted.
                spec.prototype = spec.built;
                prototypeComponents_.emplace(spec.built, std::pair{static_cast<int>(i), static_cast<int>(c)});
                spec.plan.clear();
                if (!spec.fields) continue;
                const auto& fields = spec.type->fields();
                // Matches each key the scene gives with the type's field of that name. Fields the
                // scene doesn't mention get no slot, so later builds leave them as creation set
                // them, just as the first build did.
                for (auto it = spec.fields->begin(); it != spec.fields->end(); ++it)
                    for (const FieldInfo& f : fields)
                        if (f.name == it.key()) spec.plan.push_back({&f, &it.value()});
            }
        }
    }

    // The cooked payload of a scene whose prototypes were kept (docs/cooked-scenes.md): the type
    // and asset tables, the objects with their components, then every field the scene sets, each
    // as its prototype holds it. False, with `uncookable` saying why, if a field has no cooked form.
    bool cook(std::string& payload, std::vector<const TypeInfo*>& types, std::string& uncookable) {
        // The body is written first although it comes second in the payload: the type and asset
        // tables are filled by the indices handed out while objects and fields are written, and
        // are complete only afterwards.
        Cooker body(*this);
        CookWriting io(body);
        ObjectTableOut table{nodes_, body};
        cookObjectTable(io, table);  // writing cannot fail
        for (const Node& n : nodes_) {
            for (const ComponentSpec& spec : n.components) {
                // The number of slots goes ahead of the fields. If a field then turns out to have
                // no saved form, the count no longer fits what follows, which does no harm because
                // the whole body is dropped below.
                body.u32(static_cast<std::uint32_t>(spec.plan.size()));
                const FieldInfo* firstField = spec.type->fields().data();
                for (const FieldSlot& slot : spec.plan) {
                    if (!slot.field->save) {
                        body.fail(spec.type->name() + "." + slot.field->name + " (" + slot.field->kind +
                                  ") has no cooked form");
                        break;
                    }
                    // A field is written as its position in the type's field array: the third
                    // field is stored as 2. Reordering a type's fields therefore changes what
                    // these numbers mean.
                    body.u32(static_cast<std::uint32_t>(slot.field - firstField));
                    slot.field->save(static_cast<const void*>(spec.prototype), body);
                }
            }
        }
        // Checked once after everything is written, since callbacks such as Cooker::type can also
        // fail in the middle of a field.
        if (!body.problem.empty()) {
            uncookable = body.problem;
            return false;
        }
        CookWriterTables tables;
        // Each table is its length followed by its names, in the order the indices were given out.
        // For assets only the name goes in; the kind serves just to tell entries apart while
        // cooking.
        tables.u32(static_cast<std::uint32_t>(body.types.size()));
        for (const TypeInfo* t : body.types) tables.str(t->name());
        tables.u32(static_cast<std::uint32_t>(body.assets.size()));
        for (const auto& a : body.assets) tables.str(a.second);
        payload = std::move(tables.out);
        payload += body.out;
        types = std::move(body.types);
        return true;
    }

    // A build of a checked scene whose prototypes were kept: the same objects, with every field
    // copied from its prototype (references to the new objects) instead of decoded again.
    bool buildFromPrototypes(World& world) {
        // Only problems added by this build count, so the loader can be used again and again even
        // though `count_` is never set back.
        const int before = count_;
        // Must come before any copy: it points every node's `built` at the new objects, and the
        // remap functions below read exactly that.
        makeObjects(world);
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            for (ComponentSpec& spec : nodes_[i].components) {
                for (const FieldSlot& slot : spec.plan) {
                    // A field with a copy function is taken from the prototype, with the loader
                    // translating its references. One without is read again from the document,
                    // which needs the node, component and field name set up by hand so that a
                    // problem names the right place.
                    if (slot.field->copy) {
                        slot.field->copy(static_cast<void*>(spec.built), static_cast<const void*>(spec.prototype), *this);
                    } else {
                        node_ = static_cast<int>(i);
                        setComponentField(spec);
                        pushPath(slot.field->name);
                        slot.field->read(static_cast<void*>(spec.built), *slot.value, *this);
                        popPath();
                    }
                }
            }
        }
        node_ = -1;
        setField(std::string_view());
        return count_ == before;
    }

    // ---- FieldRemap: a prototype's references lead to the same place in the new build
    SceneObject* object(const SceneObject* from) override {
        // Goes from prototype to node index to whatever that node has built last. Something that
        // isn't one of the prototypes becomes null instead of a link into the template's own
        // world.
        if (!from) return nullptr;
        auto it = prototypeNodes_.find(from);
        return it == prototypeNodes_.end() ? nullptr : nodes_[static_cast<std::size_t>(it->second)].built;
    }
    Component* component(const Component* from) override {
        if (!from) return nullptr;
        auto it = prototypeComponents_.find(from);
        if (it == prototypeComponents_.end()) return nullptr;
        // Components are found by node and by place on the node, because makeObjects adds them in
        // the same order every time.
        const auto [node, index] = it->second;
        return nodes_[static_cast<std::size_t>(node)].components[static_cast<std::size_t>(index)].built;
    }

    // Makes the objects and components with their structure only; field values come afterwards
    // from build or buildFromPrototypes. It walks the list once, which works because a parent
    // stands before its children and so already has its `built`.
    void makeObjects(World& world) {
        for (Node& n : nodes_) {
            SceneObject* parent = n.parent >= 0 ? nodes_[static_cast<std::size_t>(n.parent)].built : nullptr;
            SceneObject* o = world.createObject(n.name, parent);
            // Every root is made inactive whatever the scene says, and its authored flag is
            // applied by activate or activation. A child gets its own flag straight away, since an
            // inactive root above it holds it back.
            if (!parent || !n.active) o->setActive(false);
            if (n.tag) o->setTag(*n.tag);
            Transform& t = o->transform();
            t.localPosition = n.position;
            t.localRotation = n.rotation;
            t.localScale = n.scale;
            for (ComponentSpec& spec : n.components) {
                spec.built = o->addComponent(spec.type->create(), *spec.type);
                // Switched off before the root is activated, so a component authored as disabled
                // is never enabled for a moment.
                if (!spec.enabled) spec.built->setEnabled(false);
            }
            n.built = o;
        }
    }

    // The roots of the latest build, in file order. These are plain pointers, good only until
    // something destroys the objects, so callers fetch them before activating or discarding.
    std::vector<SceneObject*> roots() const {
        std::vector<SceneObject*> out;
        out.reserve(rootCount());
        for (const Node& n : nodes_)
            if (n.parent < 0) out.push_back(n.built);
        return out;
    }

    // The roots' authored active flags, in file order: onCreate and onEnable run from here.
    // The list is the loader's, kept between builds so that a reload from a template allocates
    // nothing for it; it is taken out while in use, so a nested build gets a list of its own.
    void activate() {
        std::vector<std::pair<Weak<SceneObject>, bool>> roots = std::move(activation_);
        // Empties the list but keeps its memory for this build, which is the point of reusing it.
        roots.clear();
        roots.reserve(rootCount());
        for (const Node& n : nodes_)
            if (n.parent < 0) roots.emplace_back(Weak<SceneObject>(n.built), n.active);
        // Activating one root runs its code, which may destroy another; the weak pointer then
        // tests false and that root is skipped. The list is complete before the first activation
        // for the same reason.
        for (auto& [root, active] : roots)
            if (active && root) root->setActive(true);
        // Hands the memory back for the next build, replacing whatever a nested build may have
        // left there.
        activation_ = std::move(roots);
    }

    // What activate() does, for later: the roots as built now and their authored flags.
    std::function<void()> activation() const {
        // Takes its own copy of the roots and flags instead of using the loader, since the loader
        // may be gone or may have built the scene again by the time the function is called.
        std::vector<std::pair<Weak<SceneObject>, bool>> roots;
        roots.reserve(rootCount());
        for (const Node& n : nodes_)
            if (n.parent < 0) roots.emplace_back(Weak<SceneObject>(n.built), n.active);
        return [roots = std::move(roots)] {
            for (const auto& [root, active] : roots)
                if (active && root) root->setActive(true);
        };
    }

    // ---- FieldReader
    void error(std::string message) override {
        // With no node being read (`node_` at -1) the problem is filed without an object path.
        report(node_ >= 0 ? nodes_[static_cast<std::size_t>(node_)].path : std::string(), fieldPath(), std::move(message));
    }

    SceneObject* resolveObject(const json& ref) override {
        int n = resolveNode(ref);
        return n < 0 ? nullptr : nodes_[static_cast<std::size_t>(n)].built;
    }

    // Accepts the full form with object, component and index, or a bare object reference, which
    // means the first component of the wanted type. The index counts only components that match
    // the named type: on an object with AudioSource, Light, AudioSource, index 1 skips the Light
    // and finds the third entry. SceneWriter::componentRef counts the same way, so saved
    // references come back to the same component.
    Component* resolveComponent(const json& ref, const TypeInfo& wanted) override {
        const json* objectRef = &ref;
        const TypeInfo* type = &wanted;
        std::size_t index = 0;
        if (isFullComponentReference(ref)) {
            // Collects all faults of the reference before giving up, so that a wrong type name and
            // a bad index are both reported.
            bool ok = true;
            const auto [object, c, i] = codec_detail::members<3>(ref, {"object", "component", "index"}, [&](const std::string& key) {
                error("unknown member \"" + key + "\" in a component reference (expected " +
                      joinList({"object", "component", "index"}) + ")");
                ok = false;
            });
            objectRef = object;
            if (c) {
                if (!c->is_string()) {
                    error("expected a component type name in \"component\", got " + codec_detail::describe(*c));
                    ok = false;
                } else if (!(type = TypeRegistry::global().find(c->get_ref<const std::string&>()))) {
                    error("unknown component type \"" + c->get<std::string>() + "\"" +
                          closestNamesNote(c->get<std::string>(), TypeRegistry::global().names()));
                    ok = false;
                }
            }
            if (i) {
                if (!i->is_number_unsigned()) {
                    error("expected a component index of 0 or more, got " + i->dump());
                    ok = false;
                } else {
                    index = i->get<std::size_t>();
                }
            }
            if (!ok) return nullptr;
        } else if (!(ref.is_string() || isIdReference(ref))) {
            error("expected a component reference ({\"object\": <object>, \"component\": \"Type\"} or an object "
                  "reference), got " + codec_detail::describe(ref));
            return nullptr;
        }
        int n = resolveNode(*objectRef);
        if (n < 0) return nullptr;
        const Node& node = nodes_[static_cast<std::size_t>(n)];
        Component* found = nullptr;
        std::size_t seen = 0;
        for (const ComponentSpec& spec : node.components) {
            if (!type->matches(*spec.built)) continue;
            // Compares the matches passed so far and then counts this one, so index 0 is the first
            // match.
            if (seen++ == index) {
                found = spec.built;
                break;
            }
        }
        if (!found) {
            error("\"" + node.path + "\" has no " + type->name() +
                  (index ? " number " + std::to_string(index) + " (counting from 0)" : std::string()));
            return nullptr;
        }
        // The reference may name a type of its own choosing; the field can hold the component only
        // if it also fits the type the field declares.
        if (!wanted.matches(*found)) {
            error(type->name() + " on \"" + node.path + "\" is not a " + wanted.name());
            return nullptr;
        }
        return found;
    }

    // Tries the lookup first and builds the message strings only after a miss, so a reference that
    // resolves costs none of them.
    std::shared_ptr<Asset> resolveAsset(const json& ref, std::type_index kind, std::string_view kindName) override {
        if (ref.is_string())
            if (std::shared_ptr<Asset> a = assets_.find(kind, ref.get_ref<const std::string&>())) return a;
        std::string word = AssetLibrary::kindWord(kind);
        // When the library has only the general word for this kind, the name given by the field's
        // type says more in the message.
        if (word == "asset" && kind != typeid(Asset)) word = std::string(kindName);
        if (!ref.is_string()) {
            error("expected the name of a " + word + ", got " + codec_detail::describe(ref));
            return nullptr;
        }
        const std::string& name = ref.get_ref<const std::string&>();
        std::string message = "no " + word + " named \"" + name + "\" in the asset library";
        // Looks for the name under other kinds, to point out a field that refers to the wrong sort
        // of asset. For two kinds "texture" and "font" the note reads "(there is a texture and a
        // font of that name)".
        std::vector<std::string> others = assets_.kindsNamed(name);
        if (!others.empty()) {
            message += " (there is a";
            for (std::size_t i = 0; i < others.size(); ++i) message += (i ? " and a " : " ") + others[i];
            message += " of that name)";
        }
        error(message);
        return nullptr;
    }

    // The nested names are kept as given and joined only for a problem's report: a clean scene
    // builds no path strings.
    void pushPath(std::string part) override {
        // Takes over the caller's string instead of copying it. Each push must be matched by a
        // popPath, or later problems would be reported under a path that is too deep.
        Part& p = nextPart();
        p.name.swap(part);
        p.isIndex = false;
    }
    void pushIndex(std::size_t index) override {
        Part& p = nextPart();
        p.index = index;
        p.isIndex = true;
    }
    void popPath() override {
        // Only the depth goes down; the Part stays in the list so that the next push at this level
        // can use it again.
        if (depth_ > 0) --depth_;
    }

private:
    static constexpr int kAmbiguous = -1;

    // Only the tables' plain bytes: references are never written through it.
    struct CookWriterTables final : CookOut {
        void object(const SceneObject*) override {}
        void component(const Component*) override {}
        void asset(const Asset*, std::type_index) override {}
        void type(std::string_view) override {}
    };

    // References as indices: objects and components of the prototypes by node (and place on the
    // node), assets and event types into the tables that go before the objects.
    class Cooker final : public CookOut {
    public:
        explicit Cooker(SceneLoader& loader) : loader_(loader) {}
        std::vector<const TypeInfo*> types;
        std::vector<std::pair<std::type_index, std::string>> assets;

        // Gives a type its place in the table, adding it on first use. Component types and the
        // types named by events share this one table. The search is linear, with the table holding
        // each type once.
        std::uint32_t typeIndex(const TypeInfo* type) {
            for (std::size_t i = 0; i < types.size(); ++i)
                if (types[i] == type) return static_cast<std::uint32_t>(i);
            types.push_back(type);
            return static_cast<std::uint32_t>(types.size() - 1);
        }
        void object(const SceneObject* o) override {
            // Null and objects that aren't prototypes are both written as -1, so a reference out
            // of the scene is cooked as no reference.
            auto it = o ? loader_.prototypeNodes_.find(o) : loader_.prototypeNodes_.end();
            raw(static_cast<std::int32_t>(it == loader_.prototypeNodes_.end() ? -1 : it->second));
        }
        void component(const Component* c) override {
            auto it = c ? loader_.prototypeComponents_.find(c) : loader_.prototypeComponents_.end();
            // A missing component is a single -1 with no place after it, while a found one is two
            // numbers, node and place. A reader has to look at the first before it expects the
            // second.
            if (it == loader_.prototypeComponents_.end()) return raw(std::int32_t{-1});
            raw(static_cast<std::int32_t>(it->second.first));
            u32(static_cast<std::uint32_t>(it->second.second));
        }
        void asset(const Asset* a, std::type_index kind) override {
            // The largest 32-bit value stands for no asset; real indices count up from 0.
            if (!a) return u32(0xFFFFFFFFu);
            // Kind and name are compared together, because assets of different kinds may share a
            // name.
            for (std::size_t i = 0; i < assets.size(); ++i)
                if (assets[i].first == kind && assets[i].second == a->name()) return u32(static_cast<std::uint32_t>(i));
            assets.emplace_back(kind, a->name());
            u32(static_cast<std::uint32_t>(assets.size() - 1));
        }
        void type(std::string_view name) override {
            const TypeInfo* t = TypeRegistry::global().find(name);
            // An event is stored as an index into the type table, so a type the registry doesn't
            // know cannot be written and the whole cook fails.
            if (!t) return fail("an event names the unregistered type \"" + std::string(name) + "\"");
            u32(typeIndex(t));
        }

    private:
        SceneLoader& loader_;
    };

    // The cook's side of the object table (CookedObjectTable.h): each node as an entry.
    struct ObjectTableOut {
        using Object = CookedObject<std::string_view>;
        const std::vector<Node>& nodes;
        Cooker& body;

        std::uint32_t size() const { return static_cast<std::uint32_t>(nodes.size()); }
        // Hands out views of the node's name and tag, not copies, so the entry is good only while
        // the nodes stay unchanged.
        void fill(std::uint32_t i, Object& e) const {
            const Node& n = nodes[i];
            e.name = n.name;
            e.parent = static_cast<std::int32_t>(n.parent);
            // The tagged bit is needed besides the text: an empty tag string and no tag at all
            // would otherwise look the same.
            e.flags = static_cast<std::uint8_t>((n.active ? kCookedActive : 0) | (n.tag ? kCookedTagged : 0));
            e.tag = n.tag ? std::string_view(*n.tag) : std::string_view();
            e.position = n.position;
            e.rotation = n.rotation;
            e.scale = n.scale;
            e.components = static_cast<std::uint32_t>(n.components.size());
        }
        void fill(std::uint32_t i, std::uint32_t k, CookedComponent& c) const {
            const ComponentSpec& spec = nodes[i].components[k];
            // Filling a component also registers its type, so types enter the table in the order
            // they are first met among the nodes.
            c.type = body.typeIndex(spec.type);
            c.enabled = static_cast<std::uint8_t>(spec.enabled);
        }
    };

    struct Part {
        std::string name;
        std::size_t index = 0;
        bool isIndex = false;
    };
    Part& nextPart() {
        // Grows the list only when this depth is reached for the first time; otherwise an old Part
        // is written over. The caller must set `isIndex` each time, since the old value is still
        // there.
        if (depth_ == parts_.size()) parts_.emplace_back();
        return parts_[depth_++];
    }
    // What error() names as the field: a member, or a list's element ("components[2]"), or a
    // component ("AudioSource[1]" for the second one of its type on the object).
    void setField(std::string_view name, std::size_t index = kNoIndex) {
        // Keeps a view, not a copy: the name has to live in the document, in a type or in a
        // literal until the next setField.
        field_ = name;
        fieldIndex_ = index;
    }
    // The first component of its type is named without an index: ordinal 0 gives "AudioSource",
    // ordinal 1 gives "AudioSource[1]".
    void setComponentField(const ComponentSpec& spec) { setField(spec.type->name(), spec.ordinal ? spec.ordinal : kNoIndex); }

    // "EveryField.steps[1].target": the field being read and the parts pushed inside it.
    std::string fieldPath() const {
        std::string path(field_);
        if (fieldIndex_ != kNoIndex) path += "[" + std::to_string(fieldIndex_) + "]";
        for (std::size_t i = 0; i < depth_; ++i) {
            const Part& p = parts_[i];
            if (p.isIndex) {
                path += "[" + std::to_string(p.index) + "]";
            } else {
                // A dot goes only between names. A part that already begins with '[' is joined
                // directly, and the first part of an empty path gets no dot in front.
                if (!path.empty() && p.name.front() != '[') path += '.';
                path += p.name;
            }
        }
        return path;
    }

    std::size_t rootCount() const {
        std::size_t count = 0;
        for (const Node& n : nodes_) count += n.parent < 0;
        return count;
    }

    // Every problem passes through here, which keeps `count_` in step with the list. parse and the
    // builds decide success by that count because `problems_` may already hold entries from the
    // caller.
    void report(std::string object, std::string field, std::string message) {
        problems_.push_back({file_, std::move(object), std::move(field), std::move(message)});
        ++count_;
    }

    // Counts list entries through all levels, giving an upper bound for the nodes: entries that
    // aren't objects are counted too, though parseObject makes none for them. A root with children
    // {} and 5 counts 3 and yields 2 nodes. The recursion goes as deep as the document, which
    // parseScene limits.
    static std::size_t countObjects(const json& list) {
        std::size_t n = 0;
        for (const json& o : list) {
            ++n;
            if (!o.is_object()) continue;
            if (auto c = o.find("children"); c != o.end() && c->is_array()) n += countObjects(*c);
        }
        return n;
    }

    // Turns a path or {"id": ...} into a node index, or reports the problem and returns -1. It
    // needs the finished path and id tables, so it can be used only after parse, when fields are
    // read.
    int resolveNode(const json& ref) {
        if (ref.is_string()) {
            const std::string& path = ref.get_ref<const std::string&>();
            auto it = paths_.find(std::string_view(path));
            if (it == paths_.end()) {
                error("no object \"" + path + "\" in this file (paths start at one of the file's root objects)");
                return -1;
            }
            if (it->second == kAmbiguous) {
                error("\"" + path + "\" names more than one object; give the one meant an \"id\" and refer to it "
                      "as {\"id\": ...}");
                return -1;
            }
            return it->second;
        }
        if (isIdReference(ref)) {
            const json& id = ref["id"];
            if (!id.is_string()) {
                error("expected an id string, got " + codec_detail::describe(id));
                return -1;
            }
            auto it = ids_.find(id.get_ref<const std::string&>());
            if (it == ids_.end()) {
                error("no object with id \"" + id.get<std::string>() + "\" in this file");
                return -1;
            }
            return it->second;
        }
        error("expected an object reference (a path such as \"Canvas/Panel\", or {\"id\": \"...\"}), got " +
              (ref.is_object() ? ref.dump() : codec_detail::describe(ref)));
        return -1;
    }

    // Appends one object to the node list, reads its members and then goes into its children. An
    // entry that is no object leaves no node; any other entry does, even with a bad name, so that
    // its fields and children are checked as well.
    void parseObject(const json& v, int parent, std::string_view listName, std::size_t index) {
        // "Panel/children[2]": where an object without a usable name is reported. Made only then.
        auto fallbackPath = [&] {
            std::string label = std::string(listName) + "[" + std::to_string(index) + "]";
            return parent >= 0 ? nodes_[static_cast<std::size_t>(parent)].path + "/" + label : label;
        };
        if (!v.is_object()) {
            report(fallbackPath(), "", "expected an object, got " + codec_detail::describe(v));
            return;
        }
        const int self = static_cast<int>(nodes_.size());
        nodes_.emplace_back();
        // `nodes_` grows while the children are read: index it, never hold a reference across that.
        auto node = [this, self]() -> Node& { return nodes_[static_cast<std::size_t>(self)]; };
        // Through the lambda, the node is looked up anew at each use, so no reference is left over
        // when the list grows.
        node().parent = parent;

        auto name = v.find("name");
        // The name is read ahead of the other members, wherever it stands in the object, because
        // problems in those members are reported under the path made from it. A '/' is refused
        // because it separates the names in a path and would make references ambiguous.
        if (name != v.end() && name->is_string() && !name->get_ref<const std::string&>().empty() &&
            name->get_ref<const std::string&>().find('/') == std::string::npos) {
            Node& n = node();
            n.name = name->get_ref<const std::string&>();
            if (parent >= 0) {
                const std::string& parentPath = nodes_[static_cast<std::size_t>(parent)].path;
                n.path.reserve(parentPath.size() + 1 + n.name.size());
                n.path = parentPath;
                n.path += '/';
            }
            n.path += n.name;
        } else {
            node().path = fallbackPath();
            report(node().path, "name",
                   name == v.end() ? "missing: every object needs a name"
                                   : "expected a non-empty name without '/', got " +
                                         (name->is_string() ? name->dump() : codec_detail::describe(*name)));
        }
        // From here error() files problems under this object, with setField naming the member.
        // Both are cleared before the children are read, since each child sets them for itself.
        node_ = self;
        const json* children = nullptr;
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string_view key = it.key();
            const json& value = it.value();
            setField(key);
            if (key == "name"sv) {
                // read above
            } else if (key == "children"sv) {
                children = &value;
            } else if (key == "components"sv) {
                // Passing a reference is fine here: parseComponents adds to this node's components
                // but not to the node list, so the node can't move meanwhile.
                parseComponents(value, node());
            } else if (key == "position"sv) {
                FieldCodec<glm::vec3>::read(value, node().position, *this);
            } else if (key == "rotation"sv) {
                FieldCodec<glm::quat>::read(value, node().rotation, *this);
            } else if (key == "scale"sv) {
                FieldCodec<glm::vec3>::read(value, node().scale, *this);
            } else if (key == "id"sv) {
                if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
                    error("expected a non-empty id string, got " + codec_detail::describe(value));
                } else if (!ids_.try_emplace(value.get<std::string>(), self).second) {
                    // The first object with an id keeps it; a later one is reported and stays
                    // without, so `ids_` never changes its mind about an id.
                    error("id \"" + value.get<std::string>() + "\" is used by another object of this file");
                } else {
                    node().id = value.get<std::string>();
                }
            } else if (key == "tag"sv) {
                // Keeps the address of the document's string instead of a copy, one reason why the
                // document must outlive the loader.
                if (value.is_string()) node().tag = &value.get_ref<const std::string&>();
                else error("expected a tag string, got " + codec_detail::describe(value));
            } else if (key == "active"sv) {
                if (value.is_boolean()) node().active = value.get<bool>();
                else error("expected a bool, got " + codec_detail::describe(value));
            } else {
                error("unknown member (expected " +
                      joinList({"name", "id", "tag", "active", "position", "rotation", "scale", "components",
                                "children"}) +
                      ")");
            }
        }
        setField(std::string_view());
        node_ = -1;
        // Read last, after this object's members are done: the recursion uses the same `node_` and
        // field state, and would otherwise leave it pointing elsewhere for the members still to
        // come.
        if (children) {
            if (!children->is_array()) {
                report(node().path, "children", "expected an array of objects, got " + codec_detail::describe(*children));
                return;
            }
            for (std::size_t i = 0; i < children->size(); ++i) parseObject((*children)[i], self, "children", i);
        }
    }

    // Adds the valid entries of a list to the node. A bad entry is reported and left out, and the
    // rest are still checked. Problems are named by their place in the list, such as
    // "components[2]", because an entry with an unknown type has no better name.
    void parseComponents(const json& list, Node& node) {
        if (!list.is_array()) {
            error("expected an array of components, got " + codec_detail::describe(list));
            return;
        }
        node.components.reserve(node.components.size() + list.size());
        // How many of each type the object has so far, for the ordinals: counting them again for
        // every component would take time quadratic in the components of one type. An object
        // has few types, however many components.
        ofType_.clear();
        // Returns a reference into `ofType_`, good only until another type is added; it is used up
        // at once for that reason.
        auto seen = [this](const TypeInfo* type) -> std::uint32_t& {
            for (auto& [t, n] : ofType_)
                if (t == type) return n;
            return ofType_.emplace_back(type, 0).second;
        };
        for (const ComponentSpec& other : node.components) ++seen(other.type);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& c = list[i];
            setField("components", i);
            if (!c.is_object()) {
                error("expected a component {\"type\": \"Type\", \"fields\": {...}}, got " + codec_detail::describe(c));
                continue;
            }
            ComponentSpec spec;
            // Faults that still leave the entry readable only clear this flag, so several can be
            // reported for one component. Without a known type there is nothing more to check, and
            // the entry is skipped at once.
            bool ok = true;
            const auto [type, enabled, fields] = codec_detail::members<3>(c, {"type", "enabled", "fields"}, [&](const std::string& key) {
                error("unknown member \"" + key + "\" (expected " + joinList({"type", "enabled", "fields"}) + ")");
                ok = false;
            });
            if (!type || !type->is_string()) {
                error("a component needs its registered type name in \"type\"");
                continue;
            }
            const std::string& typeName = type->get_ref<const std::string&>();
            spec.type = TypeRegistry::global().find(typeName);
            if (!spec.type) {
                error("unknown component type \"" + typeName + "\"" +
                      closestNamesNote(typeName, TypeRegistry::global().names()));
                continue;
            }
            // makeObjects calls the type's create without asking again, so a type that can't be
            // created must not get into the list.
            if (!spec.type->creatable()) {
                error(typeName + " cannot be created from a scene (it is abstract or has no default constructor)");
                ok = false;
            }
            if (enabled) {
                if (enabled->is_boolean()) {
                    spec.enabled = enabled->get<bool>();
                } else {
                    error("expected \"enabled\" to be a bool, got " + codec_detail::describe(*enabled));
                    ok = false;
                }
            }
            if (fields) {
                if (fields->is_object()) {
                    spec.fields = fields;
                } else {
                    error("expected \"fields\" to be an object, got " + codec_detail::describe(*fields));
                    ok = false;
                }
            }
            if (ok) {
                std::uint32_t& same = seen(spec.type);
                // Takes the count and then raises it: AudioSource, Light, AudioSource get 0, 0 and
                // 1. Rejected entries don't come this far and so use up no number.
                spec.ordinal = same++;
                node.components.push_back(std::move(spec));
            }
        }
    }

    const std::string& file_;
    AssetLibrary& assets_;
    std::vector<ContentProblem>& problems_;
    std::vector<Node> nodes_;
    std::vector<std::pair<Weak<SceneObject>, bool>> activation_;  // activate()'s list, kept for reuse
    std::unordered_map<std::string_view, int> paths_;  // views of the nodes' paths, made once all are read
    std::unordered_map<std::string, int> ids_;
    // Filled by keepPrototypes. The keys are addresses of the first build's objects and the values
    // indices that hold for every later build, which is how a reference is carried over.
    std::unordered_map<const SceneObject*, int> prototypeNodes_;
    std::unordered_map<const Component*, std::pair<int, int>> prototypeComponents_;
    static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
    int node_ = -1;              // the node whose problems are being reported
    std::string_view field_;     // the field being read (a name the document or a type holds)
    std::size_t fieldIndex_ = kNoIndex;  // and its index, when it is a list's element
    std::vector<std::pair<const TypeInfo*, std::uint32_t>> ofType_;  // parseComponents' counts, reused
    std::vector<Part> parts_;  // and the names nested in it (parts_[0, depth_))
    std::size_t depth_ = 0;
    int count_ = 0;
};

// The size and depth limits are applied here, before any SceneLoader sees the document; the
// loader's recursive functions rely on the depth limit. A text that can't be parsed gives exactly
// one problem.
std::optional<json> parseScene(std::string_view text, const std::string& fileName,
                               std::vector<ContentProblem>& problems) {
    JsonError error;
    std::optional<json> doc = parseJson(text, {kMaxSceneBytes, kMaxSceneDepth}, error);
    if (!doc) problems.push_back({fileName, "", "", "cannot be loaded: " + error.message});
    return doc;
}

// Parses and checks; on success `loader` is ready to build into a real world. The scratch build
// runs even after structural problems (the objects that did parse are built), so that one pass
// reports the field and reference problems too.
bool check(SceneLoader& loader, const json& doc, World& scratch) {
    // Two separate variables, because joining the calls with && would skip the build after a
    // failed parse and lose its problems.
    const bool parsed = loader.parse(doc);
    const bool built = loader.build(scratch);
    return parsed && built;
}

std::optional<std::string> readScene(const std::string& path, const std::string& fileName,
                                     std::vector<ContentProblem>& problems) {
    bool tooLarge = false;
    // The flag tells a file over the limit from one that can't be read, as both come back without
    // text. The folder test is made only on failure, to choose the message.
    std::optional<std::string> text = readFile(path, kMaxSceneBytes, &tooLarge);
    if (!text) {
        problems.push_back({fileName, "", "",
                            tooLarge ? "cannot be loaded: larger than " + std::to_string(kMaxSceneBytes) + " bytes"
                            : isFolder(path) ? "is a folder, not a scene file (" + path + ")"
                                             : "cannot be read (" + path + ")"});
    }
    return text;
}

}  // namespace

// Does everything a load does except activation: objects are really made and their references
// resolved, but in a world that is thrown away.
bool checkSceneText(std::string_view text, const std::string& fileName, AssetLibrary& assets,
                    std::vector<ContentProblem>& problems) {
    std::optional<json> doc = parseScene(text, fileName, problems);
    if (!doc) return false;
    SceneLoader loader(fileName, assets, problems);
    World scratch;  // nothing of it runs: every root stays inactive, and it is dropped here
    return check(loader, *doc, scratch);
}

namespace {

// The building half of a load from a template: the copy of the prototypes, then the roots'
// authored active flags.
bool buildChecked(SceneLoader& loader, World& world, const std::string& fileName, std::vector<SceneObject*>* roots) {
    if (!loader.buildFromPrototypes(world)) {
        // Cannot happen after a clean check (same document, same steps); if it does, take the
        // half-made objects away before anything of them runs.
        for (SceneObject* root : loader.roots()) world.discard(root);
        Log::error("Scene " + fileName + " failed to build after passing its check; nothing of it is kept");
        return false;
    }
    // Filled only on success and before activation, so the caller's list may hold pointers that
    // activation has already made stale. That also goes for loadSceneText below.
    if (roots) *roots = loader.roots();  // as built: activation may destroy some of them
    loader.activate();
    return true;
}

// A first load's one pass: checked while it is built into the world itself, its roots inactive so
// that nothing of it runs; with any problem every object made is taken out again at once.
bool buildOnce(SceneLoader& loader, const json& doc, World& world) {
    // Both steps run even if the first fails, as in check. If the document is no object at all
    // there are no nodes, so the build makes nothing and there are no roots to discard.
    const bool parsed = loader.parse(doc);
    const bool built = loader.build(world);
    if (parsed && built) return true;
    for (SceneObject* root : loader.roots()) world.discard(root);
    return false;
}
}  // namespace

// Loads straight from text without keeping a template: the document and the loader end with this
// call, while the objects live on in the world. On false nothing was activated and nothing stays
// in the world.
bool loadSceneText(World& world, std::string_view text, const std::string& fileName, AssetLibrary& assets,
                   std::vector<ContentProblem>& problems, std::vector<SceneObject*>* roots) {
    std::optional<json> doc = parseScene(text, fileName, problems);
    if (!doc) return false;
    SceneLoader loader(fileName, assets, problems);
    if (!buildOnce(loader, *doc, world)) return false;
    if (roots) *roots = loader.roots();
    loader.activate();
    return true;
}

// Builds the scene with its roots inactive and returns the means to start it, so the caller picks
// the moment. Besides that it gives the cooked bytes of the same scene, letting a later load skip
// the decoding.
bool stageSceneText(World& world, std::string_view text, const std::string& fileName, AssetLibrary& assets,
                    std::uint64_t contentHash, std::vector<ContentProblem>& problems, std::string& cooked,
                    std::function<void()>& activate) {
    std::optional<json> doc = parseScene(text, fileName, problems);
    if (!doc) return false;
    SceneLoader loader(fileName, assets, problems);
    if (!buildOnce(loader, *doc, world)) return false;
    // Cooked from what was just built, before anything of it runs: its fields hold the values as
    // decoded, as a template's prototypes would.
    loader.keepPrototypes();
    std::string payload, uncookable;
    std::vector<const TypeInfo*> types;
    // A scene that can't be cooked is not a failure: `cooked` is left empty, the reason is
    // dropped, and the built scene is used as usual.
    cooked = loader.cook(payload, types, uncookable) ? sealCooked(payload, contentHash, typeTableHash(types)) : std::string();
    // The function holds weak pointers and flags of its own, so it remains usable after the loader
    // and the document end with this call.
    activate = loader.activation();
    return true;
}

// The document, the loader that checked it and the world the check built into: the loader's nodes
// point into the document, and every build copies the fields from the check's objects, which
// stay as the prototypes (inactive, nothing of them ever runs).
struct SceneTemplate::Impl {
    Impl(std::string name, json document, AssetLibrary& assets)
        : file(std::move(name)), doc(std::move(document)), loader(file, assets, problems) {}
    std::string file;
    json doc;
    std::vector<ContentProblem> problems;  // the loader's; empty after a clean check
    // Declared before the loader, as are the file name, document and problem list, since members
    // are made in this order and destroyed in reverse. The loader refers to all of them and must
    // be the first to go.
    World prototypes;
    SceneLoader loader;
};

SceneTemplate::SceneTemplate(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SceneTemplate::~SceneTemplate() = default;

// Parses, checks and keeps the prototypes; null if there was any problem. The template can then be
// built any number of times without reading the text again.
std::unique_ptr<SceneTemplate> SceneTemplate::fromText(std::string_view text, const std::string& fileName,
                                                       AssetLibrary& assets, std::vector<ContentProblem>& problems) {
    std::optional<json> doc = parseScene(text, fileName, problems);
    if (!doc) return nullptr;
    // The document is moved into its final place before the check, because the nodes take pointers
    // into it. Checking first and moving afterwards would risk leaving them pointing at the old
    // one.
    auto impl = std::make_unique<Impl>(fileName, std::move(*doc), assets);
    if (!check(impl->loader, impl->doc, impl->prototypes)) {
        // The loader reports into the Impl's own list, since the caller's may not live as long as
        // the template; the entries are copied over here.
        problems.insert(problems.end(), impl->problems.begin(), impl->problems.end());
        return nullptr;
    }
    impl->loader.keepPrototypes();
    return std::unique_ptr<SceneTemplate>(new SceneTemplate(std::move(impl)));
}

// Like build, but leaves the roots inactive and returns the function that activates them. An empty
// function means the build failed and its objects were discarded, so test it before calling.
std::function<void()> SceneTemplate::stage(World& world, std::vector<ContentProblem>& problems) {
    // Otherwise problems from an earlier build would be handed to this caller again.
    impl_->problems.clear();
    SceneLoader& loader = impl_->loader;
    std::function<void()> activate;
    if (loader.buildFromPrototypes(world)) {
        activate = loader.activation();
    } else {
        for (SceneObject* root : loader.roots()) world.discard(root);
        Log::error("Scene " + impl_->file + " failed to build after passing its check; nothing of it is kept");
    }
    problems.insert(problems.end(), impl_->problems.begin(), impl_->problems.end());
    return activate;
}

bool SceneTemplate::build(World& world, std::vector<ContentProblem>& problems, std::vector<SceneObject*>* roots) {
    impl_->problems.clear();
    const bool ok = buildChecked(impl_->loader, world, impl_->file, roots);
    problems.insert(problems.end(), impl_->problems.begin(), impl_->problems.end());
    return ok;
}

const std::string& SceneTemplate::fileName() const { return impl_->file; }

// Writes the prototypes' values, not those of any later build, so the result is the same whenever
// it is called. Sealing adds the content hash and a hash over the types used, which tie the bytes
// to this text and these types.
bool SceneTemplate::cook(std::uint64_t contentHash, std::string& cooked, std::string& uncookable) const {
    std::string payload;
    std::vector<const TypeInfo*> types;
    if (!impl_->loader.cook(payload, types, uncookable)) return false;
    cooked = sealCooked(payload, contentHash, typeTableHash(types));
    return true;
}

// False can mean two things: the scene has problems, listed in `problems`, or it is fine but a
// field can't be cooked, in which case only `uncookable` is filled.
bool cookSceneText(std::string_view text, const std::string& fileName, AssetLibrary& assets, std::uint64_t contentHash,
                   std::vector<ContentProblem>& problems, std::string& cooked, std::string& uncookable) {
    std::unique_ptr<SceneTemplate> scene = SceneTemplate::fromText(text, fileName, assets, problems);
    return scene && scene->cook(contentHash, cooked, uncookable);
}

// Joins the two 8-byte hashes into 16 bytes and hashes those, so a change of the scene's text or
// of the assets gives a new value. The bytes are taken as they lie in memory, so the result
// depends on the machine's byte order.
std::uint64_t sceneContentHash(std::string_view sceneText, std::uint64_t assetsHash) {
    const std::uint64_t both[2] = {hash64(sceneText), assetsHash};
    return hash64(std::string_view(reinterpret_cast<const char*>(both), sizeof both));
}

bool loadSceneFile(World& world, const std::string& path, AssetLibrary& assets, std::vector<ContentProblem>& problems,
                   std::vector<SceneObject*>* roots) {
    std::optional<std::string> text = readScene(path, path, problems);
    return text && loadSceneText(world, *text, path, assets, problems, roots);
}

void logProblems(const std::vector<ContentProblem>& problems) {
    for (const ContentProblem& p : problems) Log::error(p.text());
}

// ------------------------------------------------------------------------------------ saving

namespace {

// Turns live objects into scene JSON that SceneLoader can read. The constructor indexes all
// objects first, because a reference written early may lead to an object that comes later, and
// must already know whether its path is unique. Then object is called for every root, and only
// after that addIds.
class SceneWriter final : public FieldWriter {
public:
    explicit SceneWriter(const std::vector<SceneObject*>& roots) {
        std::unordered_map<std::string, int> uses;
        for (SceneObject* root : roots)
            if (root) index(*root, std::string(), uses);
        // Can be decided only after every root is indexed, as two roots may share a name. Two
        // "Button" children of one "Canvas" both get "Canvas/Button"; its count is 2, so both
        // count as ambiguous.
        for (auto& [object, path] : paths_)
            if (uses[path] > 1) ambiguous_.insert(object);
    }

    // Writes an object and, through recursion, its children. Members equal to the loader's
    // defaults are left out, which keeps the file short and still loads the same; the comparisons
    // are exact, so even a tiny offset is written.
    json object(const SceneObject& o) {
        json out = json::object();
        out["name"] = o.name();
        if (o.tag() != "Untagged") out["tag"] = o.tag();
        if (!o.activeSelf()) out["active"] = false;
        const Transform& t = o.transform();
        if (t.localPosition != glm::vec3(0.0f)) out["position"] = FieldCodec<glm::vec3>::write(t.localPosition, *this);
        if (t.localRotation != glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
            out["rotation"] = FieldCodec<glm::quat>::write(t.localRotation, *this);
        if (t.localScale != glm::vec3(1.0f)) out["scale"] = FieldCodec<glm::vec3>::write(t.localScale, *this);
        if (!o.components().empty()) {
            json list = json::array();
            for (const auto& c : o.components()) {
                json entry = {{"type", c->type().name()}};
                if (!c->enabled()) entry["enabled"] = false;
                if (!c->type().fields().empty())
                    entry["fields"] = writeFields(static_cast<const void*>(c.get()), c->type().fields(), *this);
                list.push_back(std::move(entry));
            }
            out["components"] = std::move(list);
        }
        if (!o.children().empty()) {
            json list = json::array();
            for (const SceneObject* child : o.children()) list.push_back(object(*child));
            out["children"] = std::move(list);
        }
        return out;
    }

    // Ids are handed out while fields are written, so they go in afterwards, walking the objects
    // and their JSON side by side.
    void addIds(const SceneObject& o, json& out) {
        // Only objects that some reference had to name by id are in this table; the others are
        // left without one.
        if (auto it = ids_.find(&o); it != ids_.end()) out["id"] = it->second;
        if (!o.children().empty()) {
            json& list = out["children"];
            // Depends on object() having written one entry per child in the same order, so the
            // children must not change between the two calls.
            for (std::size_t i = 0; i < o.children().size(); ++i) addIds(*o.children()[i], list[i]);
        }
    }

    json objectRef(const SceneObject* o) override {
        if (!o) return nullptr;
        auto it = paths_.find(o);
        if (it == paths_.end()) {
            // The path is still written, so the link can be seen in the file, but the loader
            // resolves paths only among the file's own objects.
            Log::warning("Saving a reference to \"" + o->path() + "\", which is outside the saved objects");
            return o->path();
        }
        if (!ambiguous_.contains(o)) return it->second;
        auto [id, fresh] = ids_.try_emplace(o, std::string());
        // The new entry is already counted, so numbering starts at "id1". A second reference to
        // the same object finds the entry and repeats its id.
        if (fresh) id->second = "id" + std::to_string(ids_.size());
        return json{{"id", id->second}};
    }

    json componentRef(const Component* c) override {
        if (!c) return nullptr;
        json ref = {{"object", objectRef(&c->object())}, {"component", c->type().name()}};
        std::size_t index = 0;
        for (const auto& other : c->object().components()) {
            if (other.get() == c) break;
            // Counts the matching components in front of this one, with the same type test as
            // resolveComponent. For the second AudioSource on an object this gives 1; a 0 is left
            // out, as it is the loader's default.
            if (c->type().matches(*other)) ++index;
        }
        if (index) ref["index"] = index;
        return ref;
    }

    // Only the name is stored. The kind is known again on loading from the field, which passes it
    // to resolveAsset.
    json assetRef(const Asset* a) override { return a ? json(a->name()) : json(nullptr); }

private:
    void index(const SceneObject& o, const std::string& parentPath, std::unordered_map<std::string, int>& uses) {
        std::string path = parentPath.empty() ? o.name() : parentPath + "/" + o.name();
        ++uses[path];
        for (const SceneObject* child : o.children()) index(*child, path, uses);
        // The path is moved into the table only after the children have used it as their prefix.
        paths_.emplace(&o, std::move(path));
    }

    std::unordered_map<const SceneObject*, std::string> paths_;
    std::unordered_set<const SceneObject*> ambiguous_;
    std::unordered_map<const SceneObject*, std::string> ids_;
};

}  // namespace

// Null roots are skipped in both loops. The second must skip the same ones, since `i` counts only
// the entries that were written. It runs after the first has finished because a later root may
// still hand an id to an object of an earlier one.
json saveScene(const std::vector<SceneObject*>& roots) {
    SceneWriter writer(roots);
    json objects = json::array();
    for (SceneObject* root : roots)
        if (root) objects.push_back(writer.object(*root));
    std::size_t i = 0;
    for (SceneObject* root : roots)
        if (root) writer.addIds(*root, objects[i++]);
    return json{{"format", kSceneFormat}, {"objects", std::move(objects)}};
}

// ------------------------------------------------------------------------------------ content

struct Content::State {
    std::string dir;
    // Positions here are the scene indices used throughout. They agree with build.json's list
    // because open gives up if any entry was rejected.
    std::vector<Scene> scenes;
    ScreenOrientation orientation = ScreenOrientation::Any;
    AssetLibrary assets;
    std::uint64_t assetsHash = 0;  // of assets.json's text: part of every scene's content hash
    std::string cookedDir;         // empty: cooked files are not looked for

    // One checked form per scene file, kept while the file's modification time and size stay the
    // same: a scene is read, parsed and checked once, not at every check and load. The form is the
    // scene's cooked file when that matches the text, else a template made from the text.
    struct Cached {
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        std::unique_ptr<SceneTemplate> scene;
        std::string cooked;      // when `scene` is null: bytes that cookedMismatch accepted, or cooked here
        std::string cookedFile;  // where `cooked` was read from; empty when cooked from the text here
    };
    std::unordered_map<std::string, Cached> templates;  // by file path

    // Gives the kept form of a scene, making it anew if the file's time or size has changed, or
    // null with the reasons in `problems`. The pointer stays good while other scenes are added,
    // but not once this entry is erased or the map is cleared.
    Cached* checked(int index, std::vector<ContentProblem>& problems) {
        if (index < 0 || static_cast<std::size_t>(index) >= scenes.size()) {
            read(index, problems);  // reports it
            return nullptr;
        }
        const Scene& listed = scenes[static_cast<std::size_t>(index)];
        const std::string path = joinPath(dir, listed.file);
        std::error_code error;
        // Time and size are taken before the text is read. If the file changes in between, the
        // entry carries the old values and the next call reads it again; the other way round, old
        // text could pass as current.
        const auto modified = std::filesystem::last_write_time(path, error);
        // The size isn't asked for after a failed time query, since a successful call would clear
        // `error` and hide that failure.
        const std::uintmax_t size = error ? 0 : std::filesystem::file_size(path, error);
        auto cached = templates.find(path);
        if (!error && cached != templates.end() && cached->second.modified == modified && cached->second.size == size)
            return &cached->second;
        if (cached != templates.end()) templates.erase(cached);
        std::optional<std::string> text = read(index, problems);
        if (!text) return nullptr;
        Cached entry{modified, error ? static_cast<std::uintmax_t>(-1) : size, nullptr, {}, {}};
        // unknown size: never matches, read again next time
        if (std::optional<std::string> cooked = matchingCooked(listed.file, *text)) {
            entry.cooked = std::move(*cooked);
            entry.cookedFile = cookedPath(listed.file);
        } else {
            entry.scene = SceneTemplate::fromText(*text, listed.file, assets, problems);
            if (!entry.scene) return nullptr;
        }
        Cached& kept = templates[path];
        kept = std::move(entry);
        return &kept;
    }

    // The scene's cooked file if there is one that stands for this text; a file that is there but
    // does not is logged and left alone.
    std::string cookedPath(const std::string& file) const { return joinPath(cookedDir, cookedFileName(file)); }

    std::optional<std::string> matchingCooked(const std::string& file, const std::string& text) {
        if (cookedDir.empty()) return std::nullopt;
        const std::string path = cookedPath(file);
        // Fetched whole and compared with the hash of the text just read, so a cooked file left
        // over from an older text or older assets isn't used.
        FileRead cooked = readWholeFile(path, kMaxCookedBytes);
        // A cooked file that isn't there is normal and passes without a message; one that can't be
        // read or doesn't fit is logged below with the reason.
        if (cooked.status == FileRead::Status::Missing) return std::nullopt;
        std::string why = cooked.ok() ? cookedMismatch(cooked.content, contentHash(text)) : cooked.error;
        if (why.empty()) return std::move(cooked.content);
        Log::warning("Cooked scene " + path + " not used: " + why + "; loading " + file + " instead");
        return std::nullopt;
    }

    std::uint64_t contentHash(std::string_view text) const { return sceneContentHash(text, assetsHash); }

    bool validate(int index, std::vector<ContentProblem>& problems) { return checked(index, problems) != nullptr; }

    // The wording depends on `cookedFile`, so it has to be called before that is cleared or the
    // entry is erased.
    void refused(const Cached& scene, const std::string& file, const std::string& why) {
        Log::warning((scene.cookedFile.empty() ? "The cooked form kept of " + file
                                               : "Cooked scene " + scene.cookedFile) +
                     " not used: " + why + "; loading " + file + " instead");
    }

    // A scene change's one pass (SceneEntry::stage): the scene built beside the current one, its
    // roots inactive, checked as it is built. A file's first load builds from its cooked file or
    // from its text (and keeps the cooked form of what it built); later loads build from what was
    // kept, without reading the file again until it changes. Empty, nothing built, on a problem.
    std::function<void()> stage(World& world, int index, std::vector<ContentProblem>& problems) {
        if (index < 0 || static_cast<std::size_t>(index) >= scenes.size()) {
            read(index, problems);  // reports it
            return {};
        }
        const Scene& listed = scenes[static_cast<std::size_t>(index)];
        const std::string path = joinPath(dir, listed.file);
        std::error_code error;
        const auto modified = std::filesystem::last_write_time(path, error);
        const std::uintmax_t size = error ? 0 : std::filesystem::file_size(path, error);
        auto cached = templates.find(path);
        if (!error && cached != templates.end() && cached->second.modified == modified && cached->second.size == size) {
            Cached& kept = cached->second;
            // A template may be here because checked made one for this file; it is used as it is
            // and reports its own problems.
            if (kept.scene) return kept.scene->stage(world, problems);
            std::function<void()> activate;
            std::string why;
            if (buildCookedScene(world, kept.cooked, assets, why, nullptr, &activate)) return activate;
            // After a refusal control falls through to the steps below, which drop the kept entry
            // and start from the file again.
            refused(kept, listed.file, why);
        }
        if (cached != templates.end()) templates.erase(cached);
        std::optional<std::string> text = read(index, problems);
        if (!text) return {};
        Cached entry{modified, error ? static_cast<std::uintmax_t>(-1) : size, nullptr, {}, {}};
        std::function<void()> activate;
        if (std::optional<std::string> cooked = matchingCooked(listed.file, *text)) {
            entry.cookedFile = cookedPath(listed.file);
            std::string why;
            if (buildCookedScene(world, *cooked, assets, why, nullptr, &activate)) {
                entry.cooked = std::move(*cooked);
                templates[path] = std::move(entry);
                return activate;
            }
            refused(entry, listed.file, why);
            // What is stored next is cooked from the text, and an empty name is how the entry says
            // so.
            entry.cookedFile.clear();
        }
        std::string cooked;
        if (!stageSceneText(world, *text, listed.file, assets, contentHash(*text), problems, cooked, activate)) return {};
        // A scene without a cooked form leaves nothing behind, so the next stage starts from its
        // text again.
        if (!cooked.empty()) {
            entry.cooked = std::move(cooked);
            templates[path] = std::move(entry);
        }
        return activate;
    }

    // Checks and builds in one call, starting from the kept form. If the cooked bytes turn out
    // unusable, the text is read and a template takes their place in the same entry, so the next
    // load doesn't try those bytes again.
    bool load(World& world, int index, std::vector<ContentProblem>& problems) {
        Cached* scene = checked(index, problems);
        if (!scene) return false;
        if (scene->scene) return scene->scene->build(world, problems);
        std::string why;
        if (buildCookedScene(world, scene->cooked, assets, why)) return true;
        // Nothing of it was kept: the scene comes from its text instead, checked as ever.
        const Scene& listed = scenes[static_cast<std::size_t>(index)];
        refused(*scene, listed.file, why);
        std::optional<std::string> text = read(index, problems);
        if (!text) return false;
        scene->cooked.clear();
        scene->scene = SceneTemplate::fromText(*text, listed.file, assets, problems);
        if (!scene->scene) {
            // Without this the entry would stay with neither a template nor cooked bytes, and a
            // later call would take it for a checked scene.
            templates.erase(joinPath(dir, listed.file));
            return false;
        }
        return scene->scene->build(world, problems);
    }

    // Also the one place that words the complaint about a bad index, which is why checked and
    // stage call it with an index they already know to be out of range.
    std::optional<std::string> read(int index, std::vector<ContentProblem>& problems) {
        if (index < 0 || static_cast<std::size_t>(index) >= scenes.size()) {
            problems.push_back({"build.json", "", "", "no scene " + std::to_string(index) + " in the build list (" +
                                                          std::to_string(scenes.size()) + " scenes)"});
            return std::nullopt;
        }
        const Scene& scene = scenes[static_cast<std::size_t>(index)];
        return readScene(joinPath(dir, scene.file), scene.file, problems);
    }
};

// Opens a content folder, or returns null with every problem it could find in the build list and
// the assets. Scene files are only tested for being there; what is in them is checked later, scene
// by scene.
std::unique_ptr<Content> Content::open(const std::string& dir, std::vector<ContentProblem>& problems) {
    // The caller's list may already hold problems, so only growth past this size counts as a
    // failure.
    const std::size_t before = problems.size();
    auto state = std::make_shared<State>();
    state->dir = dir;
    const std::string buildFile = "build.json";
    bool tooLarge = false;
    std::optional<std::string> text = readFile(joinPath(dir, buildFile), 1 << 20, &tooLarge);
    // When the folder itself is wrong, that is reported instead of a missing build.json, which
    // would send the reader looking in the wrong place.
    if (!text && !isFolder(dir)) {
        problems.push_back({dir, "", "",
                            std::string(fileExists(dir) ? "a file, not a content folder" : "no such content folder") +
                                " (a content folder holds build.json, its list of scenes, and the scene and asset "
                                "files it names)"});
        return nullptr;
    }
    if (!text) {
        problems.push_back({buildFile, "", "",
                            tooLarge ? "larger than 1048576 bytes"
                            : isFolder(joinPath(dir, buildFile))
                                ? "is a folder in the content folder \"" + dir + "\", not the build list's file"
                                : "missing or unreadable in the content folder \"" + dir + "\""});
        return nullptr;
    }
    JsonError error;
    std::optional<json> doc = parseJson(*text, {1 << 20, 16}, error);
    if (!doc) {
        problems.push_back({buildFile, "", "", error.message});
        return nullptr;
    }
    auto problem = [&](std::string field, std::string message) {
        problems.push_back({buildFile, "", std::move(field), std::move(message)});
    };
    const json* list = nullptr;
    if (!doc->is_object() || !doc->contains("scenes") || !(*doc)["scenes"].is_array()) {
        problem("", "expected {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}");
    } else {
        list = &(*doc)["scenes"];
        for (auto it = doc->begin(); it != doc->end(); ++it) {
            if (it.key() == "orientation") {
                const json& o = it.value();
                if (o == "landscape") state->orientation = ScreenOrientation::Landscape;
                else if (o == "portrait") state->orientation = ScreenOrientation::Portrait;
                else if (o != "any") problem("orientation", "expected \"landscape\", \"portrait\" or \"any\", got " + o.dump());
            } else if (it.key() != "scenes") {
                problem(it.key(), "unknown member (expected scenes, orientation)");
            }
        }
        if (list->empty()) problem("scenes", "the build list is empty");
    }
    std::set<std::string, std::less<>> names;
    // With no usable list the loop is skipped, but the assets are still loaded below so that their
    // problems are reported in the same run.
    for (std::size_t i = 0; list && i < list->size(); ++i) {
        const json& e = (*list)[i];
        std::string field = "scenes[" + std::to_string(i) + "]";
        // Both members are known to be there by the time the size is compared, so a size other
        // than 2 means there is an extra member.
        if (!e.is_object() || !e.contains("name") || !e.contains("file") || !e["name"].is_string() ||
            !e["file"].is_string() || e.size() != 2) {
            problem(field, "expected {\"name\": \"...\", \"file\": \"...\"}, got " + e.dump());
            continue;
        }
        Scene scene{e["name"].get<std::string>(), e["file"].get<std::string>()};
        std::string nameProblem, fileProblem;
        // The name is claimed even if the file turns out bad, so a second scene of that name is
        // reported as well. Name and file are checked separately, and one entry can give a problem
        // for each.
        if (scene.name.empty()) nameProblem = "a scene needs a non-empty name";
        else if (!names.insert(scene.name).second) nameProblem = "scene \"" + scene.name + "\" is listed twice";
        if (!isContentPath(scene.file)) fileProblem = "\"" + scene.file + "\" is not a path inside the content folder";
        else if (isFolder(joinPath(dir, scene.file))) fileProblem = "\"" + scene.file + "\" is a folder, not a scene file";
        else if (!fileExists(joinPath(dir, scene.file))) fileProblem = "\"" + scene.file + "\" does not exist";
        if (!nameProblem.empty()) problem(field + ".name", nameProblem);
        if (!fileProblem.empty()) problem(field + ".file", fileProblem);
        if (nameProblem.empty() && fileProblem.empty()) state->scenes.push_back(std::move(scene));
    }
    state->assets.loadFile(joinPath(dir, "assets.json"), "assets.json", problems);
    // Hashed from the text, not the loaded assets, so any edit to the file changes the scenes'
    // content hashes. A file that can't be read counts as empty text.
    state->assetsHash = hash64(readFile(joinPath(dir, "assets.json"), kMaxSceneBytes).value_or(std::string()));
    if (problems.size() != before) return nullptr;
    return std::unique_ptr<Content>(new Content(std::move(state)));
}

ScreenOrientation Content::orientation() const { return state_->orientation; }

void Content::useCookedFolder(std::string folder) {
    state_->cookedDir = std::move(folder);
    // The kept forms were chosen under the old folder; dropping them makes the next check or load
    // look in the new one. An empty folder name turns the search off.
    state_->templates.clear();
}
const std::string& Content::cookedFolder() const { return state_->cookedDir; }
std::uint64_t Content::contentHash(std::string_view sceneText) const { return state_->contentHash(sceneText); }

// Each entry's functions hold the shared state and an index, not this Content, so the list goes on
// working after the Content is destroyed. They log their problems themselves and pass back only
// the result.
std::vector<SceneEntry> Content::buildList() {
    std::vector<SceneEntry> out;
    for (std::size_t i = 0; i < state_->scenes.size(); ++i) {
        const int index = static_cast<int>(i);
        SceneEntry entry;
        entry.name = state_->scenes[i].name;
        entry.check = [state = state_, index] {
            std::vector<ContentProblem> problems;
            bool ok = state->validate(index, problems);
            logProblems(problems);
            return ok;
        };
        entry.build = [state = state_, index](World& world) {
            std::vector<ContentProblem> problems;
            bool ok = state->load(world, index, problems);
            logProblems(problems);
            return ok;
        };
        // Hands back the activation for the caller to run later, in contrast to `build`; an empty
        // function means the scene could not be made.
        entry.stage = [state = state_, index](World& world) {
            std::vector<ContentProblem> problems;
            std::function<void()> activate = state->stage(world, index, problems);
            logProblems(problems);
            return activate;
        };
        out.push_back(std::move(entry));
    }
    return out;
}

bool Content::validateScene(int index, std::vector<ContentProblem>& problems) {
    return state_->validate(index, problems);
}

bool Content::validateAll(std::vector<ContentProblem>& problems) {
    bool ok = true;
    // The call stands before `&& ok`, so every scene is still checked after one has failed.
    for (std::size_t i = 0; i < state_->scenes.size(); ++i) ok = state_->validate(static_cast<int>(i), problems) && ok;
    return ok;
}

std::shared_ptr<const AssetLibrary> Content::sharedAssets() const {
    // Shares ownership of the whole state while pointing at the library inside it, so the assets
    // stay alive for as long as anyone holds this pointer.
    return std::shared_ptr<const AssetLibrary>(state_, &state_->assets);
}

AssetLibrary& Content::assets() { return state_->assets; }
const std::string& Content::dir() const { return state_->dir; }
const std::vector<Content::Scene>& Content::scenes() const { return state_->scenes; }

// Returns -1 for an unknown name. At most one scene can match, since open refuses a list that
// gives a name twice.
int Content::sceneIndex(std::string_view name) const {
    for (std::size_t i = 0; i < state_->scenes.size(); ++i)
        if (state_->scenes[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace bg
