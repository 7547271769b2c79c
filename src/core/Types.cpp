#include "core/Types.h"

#include "core/base/Log.h"

namespace bg {

ArgKind kindOf(const Arg& arg) { return static_cast<ArgKind>(arg.index()); }

std::string_view toString(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "none";
        case ArgKind::Bool: return "bool";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::String: return "string";
        case ArgKind::Object: return "object";
    }
    return "?";
}

const FieldInfo* TypeInfo::findField(std::string_view name) const {
    for (const auto& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::findOperation(std::string_view name, ArgKind arg) const {
    for (const auto& op : operations_)
        if (op.name == name && op.arg == arg) return &op;
    return nullptr;
}

bool TypeInfo::hasOperation(std::string_view name) const {
    for (const auto& op : operations_)
        if (op.name == name) return true;
    return false;
}

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry r;
    return r;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

std::string TypeRegistry::claimName(std::string name, const std::type_info& type) const {
    if (!byName_.contains(name)) return name;
    std::string fallback = demangledName(type);
    while (byName_.contains(fallback)) fallback += '\'';
    Log::error("Component type name \"" + name + "\" is registered already by another type; " + fallback +
               " is registered as \"" + fallback + "\"");
    return fallback;
}

void TypeRegistry::rename(TypeInfo& info, std::string name) {
    if (byName_.contains(name)) {
        Log::error("Component type name \"" + name + "\" is registered already by another type; " + info.name_ +
                   " keeps its name");
        return;
    }
    auto node = byName_.extract(info.name_);
    info.name_ = std::move(name);
    node.key() = info.name_;
    byName_.insert(std::move(node));
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, info] : byName_) out.push_back(name);
    return out;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : byName_) out.push_back(info.get());
    return out;
}

}  // namespace bg
