#include "core/content/AssetLibrary.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/base/Files.h"
#include "core/base/Json.h"
#include "core/base/Printable.h"
#include "core/content/Reflect.h"

namespace bg {

std::string ContentProblem::text() const {
    std::string out;
    for (const std::string* part : {&file, &object, &field, &message}) {
        if (part->empty()) continue;
        if (!out.empty()) out += ": ";
        out += printable(*part);
    }
    return out;
}

bool isContentPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part == ".." || part.empty()) return false;
        start = end + 1;
    }
    return true;
}

namespace {

// Kinds in the order "assets.json" is read: sprites and materials refer to textures.
struct KindEntry {
    const char* member;  // "assets.json" member
    const char* word;    // for messages
    std::type_index id;
};
const std::vector<KindEntry>& kinds() {
    static const std::vector<KindEntry> k = {
        {"textures", "texture", typeid(Texture)},  {"clips", "clip", typeid(AudioClip)},
        {"sprites", "sprite", typeid(Sprite)},     {"meshes", "mesh", typeid(Mesh)},
        {"materials", "material", typeid(Material)}, {"animationSets", "animation set", typeid(AnimationSet)},
    };
    return k;
}

// A FieldReader for plain values (colours): it collects messages and resolves no references.
class ValueReader : public FieldReader {
public:
    std::vector<std::string> messages;
    void error(std::string message) override { messages.push_back(std::move(message)); }
    SceneObject* resolveObject(const json&) override { return fail(); }
    Component* resolveComponent(const json&, const TypeInfo&) override { return fail(); }
    std::shared_ptr<Asset> resolveAsset(const json&, std::type_index, std::string_view) override { return fail(); }
    void pushPath(std::string) override {}
    void popPath() override {}

private:
    std::nullptr_t fail() {
        error("references are not allowed here");
        return nullptr;
    }
};

class AssetParser {
public:
    AssetParser(const AssetLibrary& existing, const std::string& file, std::vector<ContentProblem>& problems)
        : existing_(existing), file_(file), problems_(problems) {}

    std::vector<std::shared_ptr<Asset>> parse(const json& doc) {
        if (!doc.is_object()) {
            problem("", "expected an object with one member per asset kind, got " + codec_detail::describe(doc));
            return {};
        }
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            bool known = false;
            for (const KindEntry& k : kinds()) known = known || it.key() == k.member;
            if (!known) problem(it.key(), "unknown asset kind (expected one of: textures, clips, sprites, meshes, "
                                          "materials, animationSets)");
        }
        for (const KindEntry& k : kinds()) {
            auto shelf = doc.find(k.member);
            if (shelf == doc.end()) continue;
            if (!shelf->is_object()) {
                problem(k.member, "expected an object of names to " + std::string(k.word) + " descriptions, got " +
                                      codec_detail::describe(*shelf));
                continue;
            }
            for (auto it = shelf->begin(); it != shelf->end(); ++it) {
                where_ = std::string(k.member) + "." + it.key();
                if (it.key().empty()) {
                    problem(where_, "an asset needs a non-empty name");
                    continue;
                }
                if (!it->is_object()) {
                    problem(where_, "expected an object, got " + codec_detail::describe(*it));
                    continue;
                }
                if (std::shared_ptr<Asset> a = parseOne(k.id, it.key(), *it)) staged_[k.id][it.key()] = std::move(a);
            }
        }
        std::vector<std::shared_ptr<Asset>> out;
        for (auto& [kind, shelf] : staged_)
            for (auto& [name, asset] : shelf) out.push_back(asset);
        return out;
    }

    int count() const { return count_; }

private:
    void problem(std::string field, std::string message) {
        problems_.push_back({file_, "", std::move(field), std::move(message)});
        ++count_;
    }
    void member(std::string_view name, std::string message) { problem(where_ + "." + std::string(name), message); }

    // Rejects members other than `allowed`.
    bool only(const json& v, std::initializer_list<std::string_view> allowed) {
        bool ok = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            bool known = false;
            for (std::string_view a : allowed) known = known || it.key() == a;
            if (!known) {
                std::string list;
                for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
                member(it.key(), "unknown member (expected " + (list.empty() ? std::string("none") : list) + ")");
                ok = false;
            }
        }
        return ok;
    }

    bool number(const json& v, std::string_view name, double& out, double min) {
        auto it = v.find(name);
        if (it == v.end()) return true;
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < min) {
            member(name, "expected a number of at least " + json(min).dump() + ", got " + it->dump());
            return false;
        }
        out = it->get<double>();
        return true;
    }

    bool integer(const json& v, std::string_view name, int& out, int min) {
        auto it = v.find(name);
        if (it == v.end()) return true;
        if (!(it->is_number_integer() || it->is_number_unsigned()) || it->get<std::int64_t>() < min ||
            it->get<std::int64_t>() > 1 << 16) {
            member(name, "expected a whole number from " + std::to_string(min) + " to 65536, got " + it->dump());
            return false;
        }
        out = it->get<int>();
        return true;
    }

    bool string(const json& v, std::string_view name, std::string& out) {
        auto it = v.find(name);
        if (it == v.end()) return true;
        if (!it->is_string()) {
            member(name, "expected a string, got " + codec_detail::describe(*it));
            return false;
        }
        out = it->get<std::string>();
        return true;
    }

    // A string, or an array of strings, member.
    bool names(const json& v, std::string_view name, std::vector<std::string>& out, const char* expected) {
        auto it = v.find(name);
        if (it == v.end()) return true;
        if (it->is_string()) {
            out.push_back(it->get<std::string>());
            return true;
        }
        if (!it->is_array() || !std::all_of(it->begin(), it->end(), [](const json& s) { return s.is_string(); })) {
            member(name, std::string("expected ") + expected);
            return false;
        }
        for (const json& s : *it) out.push_back(s.get<std::string>());
        return true;
    }

    // A string member that must be one of `allowed`.
    bool oneOf(const json& v, std::string_view name, std::initializer_list<std::string_view> allowed, std::string& out) {
        std::string text = out;
        if (!string(v, name, text)) return false;
        for (std::string_view a : allowed) {
            if (text == a) {
                out = text;
                return true;
            }
        }
        std::string list;
        for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        member(name, "\"" + text + "\" is not one of " + list);
        return false;
    }

    bool file(const json& v, std::string& out) {
        if (!string(v, "file", out)) return false;
        if (!out.empty() && !isContentPath(out)) {
            member("file", "\"" + out + "\" is not a path inside the content folder");
            return false;
        }
        return true;
    }

    bool color(const json& value, std::string field, Color& out) {
        ValueReader r;
        if (FieldCodec<Color>::read(value, out, r)) return true;
        for (auto& m : r.messages) problem(field, m);
        return false;
    }

    // A texture by name, from this file or from what the library already holds.
    bool texture(const json& value, std::string field, std::shared_ptr<Texture>& out) {
        if (!value.is_string()) {
            problem(field, "expected a texture name, got " + codec_detail::describe(value));
            return false;
        }
        std::string name = value.get<std::string>();
        auto& shelf = staged_[typeid(Texture)];
        if (auto it = shelf.find(name); it != shelf.end()) out = std::static_pointer_cast<Texture>(it->second);
        else out = existing_.find<Texture>(name);
        if (!out) problem(field, "no texture named \"" + name + "\"");
        return out != nullptr;
    }

    std::shared_ptr<Asset> parseOne(std::type_index kind, const std::string& name, const json& v) {
        bool ok = true;
        if (kind == typeid(Texture)) {
            ok = only(v, {"width", "height", "file", "pattern", "colors"});
            auto t = std::make_shared<Texture>(name);
            ok = integer(v, "width", t->width, 1) && ok;
            ok = integer(v, "height", t->height, 1) && ok;
            ok = file(v, t->file) && ok;
            ok = oneOf(v, "pattern", {"solid", "checker", "stripes"}, t->pattern) && ok;
            if (auto it = v.find("colors"); it != v.end()) {
                if (!it->is_array() || it->empty() || it->size() > 2) {
                    member("colors", "expected an array of one or two colours");
                    ok = false;
                } else {
                    for (std::size_t i = 0; i < it->size(); ++i)
                        ok = color((*it)[i], where_ + ".colors[" + std::to_string(i) + "]", t->patternColors[i]) && ok;
                }
            }
            return ok ? t : nullptr;
        }
        if (kind == typeid(AudioClip)) {
            ok = only(v, {"length", "file"});
            auto c = std::make_shared<AudioClip>(name);
            ok = number(v, "length", c->length, 0.0) && ok;
            ok = file(v, c->file) && ok;
            return ok ? c : nullptr;
        }
        if (kind == typeid(Sprite)) {
            ok = only(v, {"texture", "border"});
            auto s = std::make_shared<Sprite>(name);
            if (auto it = v.find("texture"); it != v.end() && !it->is_null())
                ok = texture(*it, where_ + ".texture", s->texture) && ok;
            if (auto it = v.find("border"); it != v.end()) {
                bool good = it->is_array() && it->size() == 4;
                for (std::size_t i = 0; good && i < 4; ++i) {
                    good = (*it)[i].is_number() && (*it)[i].get<double>() >= 0 && (*it)[i].get<double>() <= 4096;
                    if (good) s->border[i] = (*it)[i].get<float>();
                }
                if (!good) {
                    member("border", "expected four numbers from 0 to 4096 (left, bottom, right, top texture pixels)");
                    ok = false;
                }
            }
            return ok ? s : nullptr;
        }
        if (kind == typeid(Mesh)) {
            ok = only(v, {"shape", "file", "mesh", "slots"});
            auto m = std::make_shared<Mesh>(name);
            ok = oneOf(v, "shape", {"cube", "sphere", "cylinder", "plane", "quad"}, m->shape) && ok;
            ok = file(v, m->file) && ok;
            ok = names(v, "mesh", m->fileMeshes, "a mesh name or an array of mesh names") && ok;
            ok = names(v, "slots", m->slots, "an array of material names") && ok;
            if ((!m->fileMeshes.empty() || !m->slots.empty()) && !m->isModel()) {
                member("file", "\"mesh\" and \"slots\" name parts of a model: the file must be a .glb");
                ok = false;
            }
            return ok ? m : nullptr;
        }
        if (kind == typeid(Material)) {
            ok = only(v, {"color", "mainTexture", "textures", "colors", "tiling"});
            auto m = std::make_shared<Material>(name);
            if (auto it = v.find("tiling"); it != v.end()) {
                if (!it->is_array() || it->size() != 2 ||
                    !std::all_of(it->begin(), it->end(), [](const json& n) { return n.is_number() && std::isfinite(n.get<double>()) && n.get<double>() > 0; })) {
                    member("tiling", "expected two positive numbers (repeats across and down)");
                    ok = false;
                } else {
                    m->tiling = {(*it)[0].get<float>(), (*it)[1].get<float>()};
                }
            }
            if (auto it = v.find("color"); it != v.end()) ok = color(*it, where_ + ".color", m->color) && ok;
            if (auto it = v.find("mainTexture"); it != v.end() && !it->is_null())
                ok = texture(*it, where_ + ".mainTexture", m->mainTexture) && ok;
            if (auto it = v.find("textures"); it != v.end()) {
                if (!it->is_object()) {
                    member("textures", "expected an object of property names to texture names");
                    ok = false;
                } else {
                    for (auto t = it->begin(); t != it->end(); ++t)
                        ok = texture(*t, where_ + ".textures." + t.key(), m->textures[t.key()]) && ok;
                }
            }
            if (auto it = v.find("colors"); it != v.end()) {
                if (!it->is_object()) {
                    member("colors", "expected an object of property names to colours");
                    ok = false;
                } else {
                    for (auto c = it->begin(); c != it->end(); ++c)
                        ok = color(*c, where_ + ".colors." + c.key(), m->colors[c.key()]) && ok;
                }
            }
            return ok ? m : nullptr;
        }
        // Animation set.
        ok = only(v, {"states", "defaultState", "moveSpeed", "posture", "moveState"});
        auto set = std::make_shared<AnimationSet>(name);
        std::set<std::string, std::less<>> seen;
        if (auto it = v.find("states"); it != v.end()) {
            if (!it->is_array()) {
                member("states", "expected an array of states, got " + codec_detail::describe(*it));
                ok = false;
            } else {
                const std::string base = where_;
                for (std::size_t i = 0; i < it->size(); ++i) {
                    const json& s = (*it)[i];
                    where_ = base + ".states[" + std::to_string(i) + "]";
                    if (!s.is_object()) {
                        problem(where_, "expected a state {\"name\", \"length\", \"loop\"}, got " + codec_detail::describe(s));
                        ok = false;
                        continue;
                    }
                    AnimationSet::State state;
                    bool stateOk = only(s, {"name", "length", "loop"});
                    stateOk = string(s, "name", state.name) && stateOk;
                    if (state.name.empty()) {
                        member("name", "a state needs a non-empty name");
                        stateOk = false;
                    } else if (!seen.insert(state.name).second) {
                        member("name", "state \"" + state.name + "\" is listed twice");
                        stateOk = false;
                    }
                    stateOk = number(s, "length", state.length, 0.0) && stateOk;
                    if (auto l = s.find("loop"); l != s.end()) {
                        if (l->is_boolean()) {
                            state.loop = l->get<bool>();
                        } else {
                            member("loop", "expected a bool, got " + codec_detail::describe(*l));
                            stateOk = false;
                        }
                    }
                    ok = ok && stateOk;
                    if (stateOk) set->states.push_back(std::move(state));
                }
                where_ = base;
            }
        }
        if (string(v, "defaultState", set->defaultState)) {
            if (set->defaultState.empty() && !set->states.empty()) set->defaultState = set->states.front().name;
            else if (!set->defaultState.empty() && !seen.contains(set->defaultState)) {
                member("defaultState", "\"" + set->defaultState + "\" is not one of the set's states");
                ok = false;
            }
        } else {
            ok = false;
        }
        double speed = 0, posture = 1;
        ok = number(v, "moveSpeed", speed, 0.0) && ok;
        bool postureOk = number(v, "posture", posture, 0.0);
        if (postureOk && !(posture > 0 && posture <= 1)) {
            member("posture", "expected a share of the standing height, more than 0 and at most 1, got " +
                                  json(posture).dump());
            postureOk = false;
        }
        ok = postureOk && ok;
        set->moveSpeed = float(speed);
        set->posture = float(posture);
        if (string(v, "moveState", set->moveState)) {
            if (!set->moveState.empty() && !seen.contains(set->moveState)) {
                member("moveState", "\"" + set->moveState + "\" is not one of the set's states");
                ok = false;
            }
        } else {
            ok = false;
        }
        return ok ? set : nullptr;
    }

    const AssetLibrary& existing_;
    const std::string& file_;
    std::vector<ContentProblem>& problems_;
    std::map<std::type_index, std::map<std::string, std::shared_ptr<Asset>, std::less<>>> staged_;
    std::string where_;
    int count_ = 0;
};

}  // namespace

bool AssetLibrary::loadFile(const std::string& path, const std::string& displayName,
                            std::vector<ContentProblem>& problems) {
    if (isFolder(path)) {
        // Not "no asset library": a folder where the file goes is a mistake to say, not to skip.
        problems.push_back({displayName, "", "", "is a folder, not the asset library's file (" + path + ")"});
        return false;
    }
    // Only an absent file means "no asset library"; anything else there (a FIFO too) is read or
    // reported, never skipped or waited on.
    FileRead read = readWholeFile(path, kMaxFileBytes);
    if (read.status == FileRead::Status::Missing) return true;
    if (!read.ok()) {
        problems.push_back({displayName, "", "",
                            read.status == FileRead::Status::TooLarge
                                ? "larger than " + std::to_string(kMaxFileBytes) + " bytes"
                                : "cannot be read (" + read.error + ")"});
        return false;
    }
    return loadText(read.content, displayName, problems);
}

bool AssetLibrary::loadText(std::string_view text, const std::string& fileName, std::vector<ContentProblem>& problems) {
    JsonError error;
    std::optional<json> doc = parseJson(text, {kMaxFileBytes, 32}, error);
    if (!doc) {
        problems.push_back({fileName, "", "", error.message});
        return false;
    }
    AssetParser parser(*this, fileName, problems);
    std::vector<std::shared_ptr<Asset>> assets = parser.parse(*doc);
    if (parser.count() > 0) return false;
    for (auto& a : assets) add(std::move(a));
    return true;
}

void AssetLibrary::add(std::shared_ptr<Asset> asset) {
    if (!asset) return;
    const Asset& ref = *asset;
    byKind_[std::type_index(typeid(ref))][asset->name()] = std::move(asset);
}

std::shared_ptr<Asset> AssetLibrary::find(std::type_index kind, std::string_view name) const {
    if (kind == typeid(Asset)) {
        for (const auto& [k, shelf] : byKind_)
            if (auto it = shelf.find(name); it != shelf.end()) return it->second;
        return nullptr;
    }
    auto shelf = byKind_.find(kind);
    if (shelf == byKind_.end()) return nullptr;
    auto it = shelf->second.find(name);
    return it == shelf->second.end() ? nullptr : it->second;
}

std::vector<std::string> AssetLibrary::kindsNamed(std::string_view name) const {
    std::vector<std::string> out;
    for (const auto& [k, shelf] : byKind_)
        if (shelf.contains(name)) out.push_back(kindWord(k));
    return out;
}

std::size_t AssetLibrary::size() const {
    std::size_t n = 0;
    for (const auto& [k, shelf] : byKind_) n += shelf.size();
    return n;
}

std::string AssetLibrary::kindWord(std::type_index kind) {
    for (const KindEntry& k : kinds())
        if (k.id == kind) return k.word;
    return "asset";
}

}  // namespace bg
