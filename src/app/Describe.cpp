#include "app/Describe.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <vector>

#include "app/Modules.h"
#include "app/Runner.h"
#include "core/SceneObject.h"
#include "core/base/Spelling.h"
#include "core/base/StdCompat.h"
#include "core/content/Assets.h"
#include "core/content/Reflect.h"

namespace bg {
namespace {

// A default value names no object: references are empty until a scene sets them.
class DefaultsWriter : public FieldWriter {
public:
    json objectRef(const SceneObject* object) override { return object ? json(object->name()) : json(); }
    json componentRef(const Component*) override { return json(); }
    json assetRef(const Asset* asset) override { return asset ? json(asset->name()) : json(); }
};

// Numbers as a scene file would give them: a float field's 0.1 reads "0.1", not its double digits.
std::string showValue(const json& value) {
    switch (value.type()) {
        case json::value_t::number_float: {
            double d = value.get<double>();
            char buffer[64];
            auto f = static_cast<float>(d);
            auto end = static_cast<double>(f) == d ? toChars(buffer, buffer + sizeof buffer, f).ptr
                                                   : toChars(buffer, buffer + sizeof buffer, d).ptr;
            return std::string(buffer, end);
        }
        case json::value_t::array: {
            std::string s = "[";
            for (std::size_t i = 0; i < value.size(); ++i) s += (i ? ", " : "") + showValue(value[i]);
            return s + "]";
        }
        case json::value_t::object: {
            std::string s = "{";
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                s += (first ? "" : ", ") + json(it.key()).dump() + ": " + showValue(it.value());
                first = false;
            }
            return s + "}";
        }
        default: return value.dump();
    }
}

struct Row {
    std::string name, kind, value;
};

struct Described {
    std::string name;
    std::string what;  // "component", "component (not creatable from a scene)", "record"
    std::vector<Row> fields;
    std::vector<Row> operations;  // name, argument kind
};

std::vector<Row> fieldRows(const std::vector<FieldInfo>& fields, const json& defaults) {
    std::vector<Row> rows;
    for (const FieldInfo& f : fields) {
        std::string value = "-";
        if (defaults.is_object())
            if (auto it = defaults.find(f.name); it != defaults.end()) value = showValue(*it);
        std::string kind = f.kind;
        for (std::size_t i = 0; i < f.choices.size(); ++i) kind += (i ? ", " : " of ") + f.choices[i];
        rows.push_back({f.name, kind, value});
    }
    return rows;
}

void collectRecords(const std::vector<FieldInfo>& fields, std::map<std::string, const RecordInfo*>& records) {
    for (const FieldInfo& f : fields) {
        if (!f.record) continue;
        const RecordInfo& r = f.record();
        if (records.emplace(r.name, &r).second) collectRecords(r.fields, records);
    }
}

Described describeType(const TypeInfo& type) {
    Described d{type.name(), type.creatable() ? "component" : "component (not creatable from a scene)", {}, {}};
    json defaults;
    if (std::unique_ptr<Component> made = type.create()) {
        DefaultsWriter writer;
        defaults = json::object();
        for (const FieldInfo& f : type.fields()) defaults[f.name] = f.write(made.get(), writer);
    }
    d.fields = fieldRows(type.fields(), defaults);
    for (const OperationInfo& op : type.operations()) d.operations.push_back({op.name, std::string(toString(op.arg)), {}});
    return d;
}

Described describeRecord(const RecordInfo& record) {
    DefaultsWriter writer;
    return {record.name, "record", fieldRows(record.fields, record.defaults ? record.defaults(writer) : json()), {}};
}

void printText(const Described& d, std::ostream& out) {
    out << d.name << " (" << d.what << ")\n";
    if (!d.fields.empty()) {
        std::size_t nameWidth = 0, kindWidth = 0;
        for (const Row& r : d.fields) {
            nameWidth = std::max(nameWidth, r.name.size());
            kindWidth = std::max(kindWidth, r.kind.size());
        }
        out << "  fields:\n";
        for (const Row& r : d.fields)
            out << "    " << r.name << std::string(nameWidth - r.name.size() + 2, ' ') << r.kind
                << std::string(kindWidth - r.kind.size() + 2, ' ') << r.value << "\n";
    }
    if (!d.operations.empty()) {
        out << "  operations:\n";
        for (const Row& r : d.operations)
            out << "    " << r.name << "(" << (r.kind == "none" ? "" : r.kind) << ")\n";
    }
}

std::string cell(const std::string& text) {
    std::string s;
    for (char c : text) {
        if (c == '|') s += "\\|";
        else s += c;
    }
    return s;
}

void printMarkdown(const Described& d, std::ostream& out) {
    out << "### " << d.name << "\n\n" << "A " << d.what << ".\n\n";
    if (!d.fields.empty()) {
        out << "| field | kind | default |\n|---|---|---|\n";
        for (const Row& r : d.fields)
            out << "| `" << cell(r.name) << "` | " << cell(r.kind) << " | `" << cell(r.value) << "` |\n";
        out << "\n";
    }
    if (!d.operations.empty()) {
        out << "| operation | argument |\n|---|---|\n";
        for (const Row& r : d.operations) out << "| `" << cell(r.name) << "` | " << r.kind << " |\n";
        out << "\n";
    }
}

}  // namespace

int runDescribe(const std::string& typeName, bool markdown, std::ostream& out, std::ostream& err) {
    registerModuleTypes(gameModules());
    std::vector<Described> components;
    std::map<std::string, const RecordInfo*> records;
    for (const TypeInfo* type : TypeRegistry::global().all()) {
        components.push_back(describeType(*type));
        collectRecords(type->fields(), records);
    }

    if (!typeName.empty()) {
        for (const Described& d : components) {
            if (d.name != typeName) continue;
            markdown ? printMarkdown(d, out) : printText(d, out);
            return kPassed;
        }
        if (auto it = records.find(typeName); it != records.end()) {
            Described d = describeRecord(*it->second);
            markdown ? printMarkdown(d, out) : printText(d, out);
            return kPassed;
        }
        std::vector<std::string> names;
        for (const Described& d : components) names.push_back(d.name);
        for (const auto& [name, record] : records) names.push_back(name);
        err << "error: no component or record type \"" << typeName << "\" is registered"
            << closestNamesNote(typeName, names) << "\n";
        return kBadInput;
    }

    if (markdown) {
        out << "# Components and records\n\n"
            << "Every component type a scene file can name, and every record type its fields hold: each field\n"
            << "with its kind and the value a new component has, each operation (what events and messages by\n"
            << "name call) with its argument kind. Generated from the type registry; do not edit by hand.\n"
            << "Regenerate after changing a `describe` function:\n\n"
            << "```sh\nbuild/src/app/babygame describe --markdown > docs/components.md\n```\n\n"
            << "Kinds and values are those of `docs/scene-format.md`.\n\n## Components\n\n";
    }
    for (const Described& d : components) {
        markdown ? printMarkdown(d, out) : printText(d, out);
        if (!markdown) out << "\n";
    }
    if (markdown && !records.empty()) out << "## Records\n\n";
    for (const auto& [name, record] : records) {
        Described d = describeRecord(*record);
        markdown ? printMarkdown(d, out) : printText(d, out);
        if (!markdown) out << "\n";
    }
    return kPassed;
}

}  // namespace bg
