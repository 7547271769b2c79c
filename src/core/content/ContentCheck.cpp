#include "core/content/ContentCheck.h"

#include "core/content/SceneFile.h"

namespace bg {

void CheckedScene::index(const json& objects, const std::string& prefix) {
    if (!objects.is_array()) return;
    for (const json& o : objects) {
        if (!o.is_object() || !o.contains("name") || !o["name"].is_string()) continue;
        std::string path = prefix.empty() ? o["name"].get<std::string>() : prefix + "/" + o["name"].get<std::string>();
        if (!byPath.emplace(path, &o).second) ++sharedPaths.try_emplace(path, 1).first->second;
        if (o.contains("id") && o["id"].is_string()) pathOfId.emplace(o["id"].get<std::string>(), path);
        if (o.contains("children")) index(o["children"], path);
    }
}

std::string CheckedScene::resolve(const json& ref) const {
    const json& object = isFullComponentReference(ref) ? ref["object"] : ref;
    if (object.is_string()) return byPath.count(object.get<std::string>()) ? object.get<std::string>() : "";
    if (isIdReference(object) && object["id"].is_string()) {
        auto it = pathOfId.find(object["id"].get<std::string>());
        return it == pathOfId.end() ? "" : it->second;
    }
    return "";
}

const json* CheckedScene::object(const std::string& path) const {
    auto it = byPath.find(path);
    return it == byPath.end() ? nullptr : it->second;
}

const json& CheckedScene::children(const json& object) {
    static const json none = json::array();
    return object.contains("children") && object["children"].is_array() ? object["children"] : none;
}

const json& FoundComponent::field(const char* name) const {
    static const json none;
    return fields->contains(name) ? (*fields)[name] : none;
}

std::size_t FoundComponent::count(const char* name) const {
    const json& f = field(name);
    return f.is_array() ? f.size() : 0;
}

std::vector<FoundComponent> ContentCheck::componentsOfType(const std::string& type) const {
    static const json noFields = json::object();
    std::vector<FoundComponent> found;
    for (const CheckedScene& s : scenes_)
        for (const auto& [path, o] : s.byPath) {
            if (!o->contains("components") || !(*o)["components"].is_array()) continue;
            for (const json& c : (*o)["components"])
                if (c.is_object() && c.value("type", "") == type)
                    found.push_back({&s, path, c.contains("fields") && c["fields"].is_object() ? &c["fields"] : &noFields});
        }
    return found;
}

void ContentCheck::problem(const std::string& file, const std::string& object, const std::string& field,
                           const std::string& message) {
    problems_.push_back({file, object, field, message});
}

std::string ContentCheck::where(const FoundComponent& at, const char* type, const char* field) {
    return at.scene->file + ": " + at.path + ": " + type + "." + field;
}

void ContentCheck::nonNegative(const FoundComponent& at, const char* type, const char* field, const char* what) {
    const json& list = at.field(field);
    if (!list.is_array()) return;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].is_number() && list[i].get<double>() < 0)
            problem(at, std::string(type) + "." + field + "[" + std::to_string(i) + "]",
                    std::string(what) + " is " + list[i].dump() + "; it must not be negative");
}

void ContentCheck::raises(const char* type, const char* operation, std::vector<const char*> events) {
    raised_.push_back({type, operation, std::move(events)});
}

void eventCalls(const json& value, std::vector<const json*>& calls) {
    if (value.is_object()) {
        if (value.contains("operation") && value.contains("component") && value.contains("target")) calls.push_back(&value);
        for (const auto& [key, member] : value.items()) eventCalls(member, calls);
    } else if (value.is_array()) {
        for (const json& member : value) eventCalls(member, calls);
    }
}

}  // namespace bg
