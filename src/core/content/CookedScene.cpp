#include "core/content/CookedScene.h"

#include <bit>
#include <cstring>

#include "core/base/Files.h"
#include "core/content/CookedObjectTable.h"
#include "core/content/Reflect.h"
#include "core/content/SceneFile.h"
#include "core/SceneObject.h"

namespace bg {

static_assert(std::endian::native == std::endian::little, "cooked scenes are little-endian, read as they lie");

// ------------------------------------------------------------------------------------ hashes

namespace {

constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kP3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kP4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t kP5 = 0x27D4EB2F165667C5ull;

std::uint64_t read64(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
std::uint32_t read32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
std::uint64_t round64(std::uint64_t acc, std::uint64_t input) { return std::rotl(acc + input * kP2, 31) * kP1; }
std::uint64_t merge64(std::uint64_t acc, std::uint64_t value) { return (acc ^ round64(0, value)) * kP1 + kP4; }

}  // namespace

std::uint64_t hash64(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    std::uint64_t h;
    if (bytes.size() >= 32) {
        std::uint64_t v1 = kP1 + kP2, v2 = kP2, v3 = 0, v4 = 0 - kP1;
        for (; end - p >= 32; p += 32) {
            v1 = round64(v1, read64(p));
            v2 = round64(v2, read64(p + 8));
            v3 = round64(v3, read64(p + 16));
            v4 = round64(v4, read64(p + 24));
        }
        h = std::rotl(v1, 1) + std::rotl(v2, 7) + std::rotl(v3, 12) + std::rotl(v4, 18);
        h = merge64(merge64(merge64(merge64(h, v1), v2), v3), v4);
    } else {
        h = kP5;
    }
    h += bytes.size();
    for (; end - p >= 8; p += 8) h = std::rotl(h ^ round64(0, read64(p)), 27) * kP1 + kP4;
    if (end - p >= 4) {
        h = std::rotl(h ^ (std::uint64_t{read32(p)} * kP1), 23) * kP2 + kP3;
        p += 4;
    }
    for (; p < end; ++p) h = std::rotl(h ^ (*p * kP5), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

namespace {

void describeFields(const std::vector<FieldInfo>& fields, std::string& out, int depth) {
    for (const FieldInfo& f : fields) {
        out += "  field " + f.name + " " + f.kind + (f.save ? "" : " (uncooked)") + "\n";
        for (const std::string& c : f.choices) out += "    choice " + c + "\n";
        // A record's layout is its fields'; records do not nest deeper than a few levels.
        if (f.record && depth < 8) describeFields(f.record().fields, out, depth + 1);
    }
}

}  // namespace

std::uint64_t typeTableHash(const std::vector<const TypeInfo*>& types) {
    std::string text;
    for (const TypeInfo* type : types) {
        text += "type " + type->name() + "\n";
        describeFields(type->fields(), text, 0);
        for (const OperationInfo& op : type->operations())
            text += "  op " + op.name + " " + std::string(toString(op.arg)) + "\n";
    }
    return hash64(text);
}

// ------------------------------------------------------------------------------------ header

namespace {

struct Header {
    char magic[8];
    std::uint32_t format;
    std::uint32_t reserved;
    std::uint64_t contentHash;
    std::uint64_t typeHash;
    std::uint64_t payloadHash;
};
static_assert(sizeof(Header) == kCookedHeaderBytes);

// The payload's first section: the component types it names, by registered name.
bool readTypeTable(CookIn& in, std::vector<const TypeInfo*>& types, std::string& why) {
    std::uint32_t n = 0;
    if (!in.count(n)) {
        why = "its type table is damaged";
        return false;
    }
    types.reserve(n);
    std::string name;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (!in.str(name)) {
            why = "its type table is damaged";
            return false;
        }
        const TypeInfo* type = TypeRegistry::global().find(name);
        if (!type) {
            why = "it names the component type \"" + name + "\", which is not registered";
            return false;
        }
        types.push_back(type);
    }
    return true;
}

// Reads the payload for cookedMismatch (the type table only) and for building (all of it).
class Reader final : public CookIn {
public:
    Reader(std::string_view payload, AssetLibrary* assets)
        : CookIn(payload.data(), payload.data() + payload.size()), assets_(assets) {}

    std::vector<const TypeInfo*> types;
    std::vector<SceneObject*> objects;    // by node
    std::vector<std::uint32_t> first;     // each node's first component in `components`, and one past the last
    std::vector<Component*> components;
    std::string missingAsset;

    bool object(SceneObject*& out) override {
        std::int32_t i = 0;
        if (!raw(i)) return false;
        if (i == -1) {
            out = nullptr;
            return true;
        }
        if (i < 0 || static_cast<std::size_t>(i) >= objects.size()) return fail();
        out = objects[static_cast<std::size_t>(i)];
        return true;
    }

    bool component(Component*& out) override {
        std::int32_t node = 0;
        if (!raw(node)) return false;
        if (node == -1) {
            out = nullptr;
            return true;
        }
        std::uint32_t slot = 0;
        if (!raw(slot) || node < 0 || static_cast<std::size_t>(node) >= objects.size()) return fail();
        const std::size_t n = static_cast<std::size_t>(node);
        if (slot >= first[n + 1] - first[n]) return fail();
        out = components[first[n] + slot];
        return true;
    }

    bool asset(std::type_index kind, std::shared_ptr<Asset>& out) override {
        std::uint32_t i = 0;
        if (!raw(i)) return false;
        if (i == kNone) {
            out.reset();
            return true;
        }
        if (i >= assetNames_.size()) return fail();
        Resolved& r = resolved_[i];
        if (!r.asset) {
            r.asset = assets_->find(kind, assetNames_[i]);
            r.kind = kind;
            if (!r.asset) {
                missingAsset = assetNames_[i];
                return fail();
            }
        } else if (r.kind != kind) {
            return fail();
        }
        out = r.asset;
        return true;
    }

    bool type(std::string& name) override {
        std::uint32_t i = 0;
        if (!raw(i) || i >= types.size()) return fail();
        name = types[i]->name();
        return true;
    }

    bool readAssetTable() {
        std::uint32_t n = 0;
        if (!count(n)) return false;
        assetNames_.resize(n);
        for (std::string& name : assetNames_)
            if (!str(name)) return false;
        resolved_.assign(n, Resolved{});
        return true;
    }

    // The objects and their components (cookObjectTable's side), every object inactive (roots
    // explicitly, the others through them); the authored flags wait in `active`.
    bool makeObjects(World& world, std::vector<std::uint8_t>& active) {
        ObjectTable table{*this, world, active};
        CookReading io(*this);
        if (!cookObjectTable(io, table)) return false;
        first.push_back(static_cast<std::uint32_t>(components.size()));
        return true;
    }

    // Every component's fields, in component order: a count, then (field index, value) pairs.
    bool setFields() {
        for (Component* c : components) {
            std::uint32_t n = 0;
            if (!count(n)) return false;
            const std::vector<FieldInfo>& fields = c->type().fields();
            for (std::uint32_t i = 0; i < n; ++i) {
                std::uint32_t index = 0;
                if (!raw(index) || index >= fields.size()) return fail();
                const FieldInfo& f = fields[index];
                if (!f.load || !f.load(static_cast<void*>(c), *this)) return fail();
            }
        }
        return true;
    }

    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

private:
    // The reader's side of the object table: each object made as it is read, its components
    // added to it one by one.
    struct ObjectTable {
        using Object = CookedObject<std::string>;
        Reader& in;
        World& world;
        std::vector<std::uint8_t>& active;

        void reserve(std::uint32_t n) {
            in.objects.reserve(n);
            in.first.reserve(std::size_t{n} + 1);
            active.reserve(n);
        }
        bool take(std::uint32_t i, Object& e) {
            if ((e.flags & ~(kCookedActive | kCookedTagged)) || e.parent < -1 ||
                e.parent >= static_cast<std::int32_t>(i))
                return in.fail();
            SceneObject* p = e.parent >= 0 ? in.objects[static_cast<std::size_t>(e.parent)] : nullptr;
            SceneObject* o = world.createObject(std::move(e.name), p);
            in.objects.push_back(o);
            in.first.push_back(static_cast<std::uint32_t>(in.components.size()));
            const bool isActive = e.flags & kCookedActive;
            active.push_back(isActive);
            if (!p || !isActive) o->setActive(false);
            if (e.flags & kCookedTagged) o->setTag(e.tag);
            Transform& t = o->transform();
            t.localPosition = e.position;
            t.localRotation = e.rotation;
            t.localScale = e.scale;
            return true;
        }
        bool take(std::uint32_t i, std::uint32_t, const CookedComponent& c) {
            if (c.type >= in.types.size() || c.enabled > 1) return in.fail();
            const TypeInfo& type = *in.types[c.type];
            std::unique_ptr<Component> made = type.create();
            if (!made) return in.fail();
            Component* built = in.objects[i]->addComponent(std::move(made), type);
            if (!c.enabled) built->setEnabled(false);
            in.components.push_back(built);
            return true;
        }
    };

    struct Resolved {
        std::shared_ptr<Asset> asset;
        std::type_index kind = typeid(void);
    };
    AssetLibrary* assets_;
    std::vector<std::string> assetNames_;
    std::vector<Resolved> resolved_;
};

}  // namespace

std::string sealCooked(std::string_view payload, std::uint64_t contentHash, std::uint64_t typeHash) {
    Header h{};
    std::memcpy(h.magic, kCookedMagic, sizeof h.magic);
    h.format = kCookedFormat;
    h.contentHash = contentHash;
    h.typeHash = typeHash;
    h.payloadHash = hash64(payload);
    std::string out(reinterpret_cast<const char*>(&h), sizeof h);
    out.append(payload);
    return out;
}

std::string cookedMismatch(std::string_view cooked, std::uint64_t contentHash) {
    if (cooked.size() < kCookedHeaderBytes || std::memcmp(cooked.data(), kCookedMagic, sizeof kCookedMagic) != 0)
        return cooked.size() < kCookedHeaderBytes && cooked.size() >= sizeof kCookedMagic &&
                       std::memcmp(cooked.data(), kCookedMagic, sizeof kCookedMagic) == 0
                   ? "it is truncated (" + std::to_string(cooked.size()) + " bytes, shorter than its header)"
                   : "it is not a cooked scene";
    Header h;
    std::memcpy(&h, cooked.data(), sizeof h);
    if (h.format != kCookedFormat)
        return "it is of cooked format " + std::to_string(h.format) + " (this program reads " +
               std::to_string(kCookedFormat) + ")";
    const std::string_view payload = cooked.substr(kCookedHeaderBytes);
    if (h.payloadHash != hash64(payload)) return "it is truncated or damaged (its bytes do not match their hash)";
    if (h.contentHash != contentHash) return "it is stale (the scene file changed since it was cooked)";
    Reader in(payload, nullptr);
    std::string why;
    if (!readTypeTable(in, in.types, why)) return why;
    if (h.typeHash != typeTableHash(in.types))
        return "it is stale (the component types it uses are described differently now)";
    return {};
}

bool buildCookedScene(World& world, std::string_view cooked, AssetLibrary& assets, std::string& why,
                      std::vector<SceneObject*>* roots, std::function<void()>* staged) {
    if (cooked.size() < kCookedHeaderBytes) {
        why = "it is truncated";
        return false;
    }
    Reader in(cooked.substr(kCookedHeaderBytes), &assets);
    if (!readTypeTable(in, in.types, why)) return false;
    std::vector<std::uint8_t> active;
    const bool ok = in.readAssetTable() && in.makeObjects(world, active) && in.setFields() && in.remaining() == 0;
    std::vector<SceneObject*> made;
    for (std::size_t i = 0; i < in.objects.size(); ++i)
        if (!in.objects[i]->parent()) made.push_back(in.objects[i]);
    if (!ok) {
        for (SceneObject* root : made) world.discard(root);
        why = !in.missingAsset.empty() ? "it names the asset \"" + in.missingAsset + "\", which the asset library lacks"
                                       : "its payload is damaged";
        return false;
    }
    if (roots) *roots = made;  // as built: activation may destroy some of them
    // The roots' authored active flags, in file order: onCreate and onEnable run from here.
    std::vector<std::pair<Weak<SceneObject>, bool>> activation;
    activation.reserve(made.size());
    for (std::size_t i = 0; i < in.objects.size(); ++i)
        if (!in.objects[i]->parent()) activation.emplace_back(Weak<SceneObject>(in.objects[i]), active[i] != 0);
    auto activate = [activation = std::move(activation)] {
        for (const auto& [root, on] : activation)
            if (on && root) root->setActive(true);
    };
    if (staged) *staged = std::move(activate);
    else activate();
    return true;
}

// ------------------------------------------------------------------------------------ folders

std::string cookedFileName(const std::string& sceneFile) {
    const std::size_t slash = sceneFile.find_last_of('/');
    const std::size_t dot = sceneFile.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? sceneFile.substr(0, dot) : sceneFile) + ".cooked";
}

std::string defaultCookedFolder(const std::string& contentDir) { return joinPath(contentDir, "cooked"); }

CookResult cookContent(const std::string& dir, const std::string& outDir) {
    CookResult result;
    std::unique_ptr<Content> content = Content::open(dir, result.problems);
    if (!content) return result;
    const std::string out = outDir.empty() ? defaultCookedFolder(dir) : outDir;
    struct Cooked {
        std::string file;
        std::string bytes;
    };
    std::vector<Cooked> cooked;
    for (const Content::Scene& scene : content->scenes()) {
        bool tooLarge = false;
        std::optional<std::string> text = readFile(joinPath(dir, scene.file), kMaxSceneBytes, &tooLarge);
        if (!text) {
            // The loader's own words for an unreadable scene.
            content->validateScene(content->sceneIndex(scene.name), result.problems);
            continue;
        }
        std::string bytes, uncookable;
        if (cookSceneText(*text, scene.file, content->assets(), content->contentHash(*text), result.problems, bytes,
                          uncookable))
            cooked.push_back({cookedFileName(scene.file), std::move(bytes)});
        else if (!uncookable.empty())
            result.uncooked.push_back(scene.file + ": " + uncookable);
    }
    if (!result.problems.empty()) return result;
    for (const Cooked& c : cooked) {
        const std::string path = joinPath(out, c.file);
        std::string why;
        const std::size_t slash = path.find_last_of('/');
        if (slash != std::string::npos && !makeFolders(path.substr(0, slash), &why)) {
            result.problems.push_back({c.file, "", "", "cannot be written: " + why});
            continue;
        }
        if (FileResult written = replaceFile(path, c.bytes); !written) {
            result.problems.push_back({c.file, "", "", "cannot be written: " + written.error});
            continue;
        }
        result.written.push_back(c.file);
    }
    result.ok = result.problems.empty();
    return result;
}

bool cookedContentIsCurrent(const std::string& dir, const std::string& outDir) {
    std::vector<ContentProblem> problems;
    std::unique_ptr<Content> content = Content::open(dir, problems);
    if (!content) return false;
    const std::string out = outDir.empty() ? defaultCookedFolder(dir) : outDir;
    for (const Content::Scene& scene : content->scenes()) {
        std::optional<std::string> text = readFile(joinPath(dir, scene.file), kMaxSceneBytes);
        std::optional<std::string> cooked = readFile(joinPath(out, cookedFileName(scene.file)), kMaxCookedBytes);
        if (!text || !cooked || !cookedMismatch(*cooked, content->contentHash(*text)).empty()) return false;
    }
    return true;
}

}  // namespace bg
