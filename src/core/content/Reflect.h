#pragma once
// Reflection: each component type registers its editor-set fields and public operations by name.
//
// Scene files set the fields; editor-bound events and messages by name call the operations.
// Registration sits next to the class, in a function the program calls once at start-up:
//
//     void SoundManager::describe(TypeBuilder<SoundManager>& t) {
//         t.field("musicSource", &SoundManager::musicSource);
//         t.op("playButtonClickSound", &SoundManager::playButtonClickSound);
//         t.op<float>("playMainMenuSounds", &SoundManager::playMainMenuSounds);  // overloaded
//     }
//     registerType<SoundManager>("SoundManager");   // calls SoundManager::describe if present
//
// Field kinds are given by `FieldCodec<T>` (bool, int, float, double, string, enums with
// `EnumNames<T>`, glm vectors and quaternions, Color, Weak<SceneObject>, Weak<component type>,
// shared_ptr<asset type>, std::vector of any of these, records with a static
// `describe(RecordBuilder<R>&)`, and Event). Operations take no argument or one bool, int, float,
// string or scene object; one name may have several operations that differ in argument kind.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/Component.h"
#include "core/Event.h"
#include "core/Types.h"
#include "core/base/Json.h"
#include "core/content/Assets.h"

namespace bg {

// ---------------------------------------------------------------- field reading and writing

// What the scene loader offers a field while it is read: reference resolution and error reports.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    // Reports a problem with the field being read; the loader adds file, object path and field.
    virtual void error(std::string message) = 0;
    virtual SceneObject* resolveObject(const json& ref) = 0;  // nullptr after error() when unresolvable
    virtual Component* resolveComponent(const json& ref, const TypeInfo& wanted) = 0;
    virtual std::shared_ptr<Asset> resolveAsset(const json& ref, std::type_index kind, std::string_view kindName) = 0;
    // Records nest names for messages: "tasks[2].target".
    virtual void pushPath(std::string part) = 0;
    virtual void pushIndex(std::size_t index) { pushPath("[" + std::to_string(index) + "]"); }  // "[2]"
    virtual void popPath() = 0;
};

// What a field needs to write itself back (the round trip): references as the scene names them.
class FieldWriter {
public:
    virtual ~FieldWriter() = default;
    virtual json objectRef(const SceneObject* object) = 0;
    virtual json componentRef(const Component* component) = 0;
    virtual json assetRef(const Asset* asset) = 0;
};

// Where references go when a field is copied from one build of a scene to the next: from an
// object or component of the first build to the one at the same place in the new build.
class FieldRemap {
public:
    virtual ~FieldRemap() = default;
    virtual SceneObject* object(const SceneObject* from) = 0;
    virtual Component* component(const Component* from) = 0;
};

template <class T, class = void>
struct FieldCodec;  // specialised below for every supported kind

// Field values in a cooked scene (core/content/CookedScene.h, docs/cooked-scenes.md): plain
// little-endian bytes, no padding; references as indices into the scene's own tables.
class CookOut {
public:
    virtual ~CookOut() = default;
    void bytes(const void* data, std::size_t size) { out.append(static_cast<const char*>(data), size); }
    template <class T>
    void raw(T value) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&value, sizeof value);
    }
    void u32(std::uint32_t value) { raw(value); }
    void str(std::string_view s) {
        u32(static_cast<std::uint32_t>(s.size()));
        bytes(s.data(), s.size());
    }
    // Writes the reference's index (or indices): an object as i32 (-1: none), a component as its
    // object's i32 and its u32 place on it, an asset as a u32 into the scene's asset table.
    virtual void object(const SceneObject* object) = 0;
    virtual void component(const Component* component) = 0;
    virtual void asset(const Asset* asset, std::type_index kind) = 0;
    // A component type named by an event call: a u32 into the scene's type table.
    virtual void type(std::string_view name) = 0;
    // A value with no cooked form: the scene stays uncooked, for this reason.
    void fail(std::string why) {
        if (problem.empty()) problem = std::move(why);
    }
    std::string out;
    std::string problem;
};

// Reads what CookOut wrote. Every read is bounds-checked: a damaged file fails (ok() false), never
// reads past its end, and leaves the caller to throw away what it built.
class CookIn {
public:
    CookIn(const char* begin, const char* end) : p_(begin), end_(end) {}
    virtual ~CookIn() = default;
    bool ok() const { return ok_; }
    bool fail() { return ok_ = false; }
    std::size_t remaining() const { return static_cast<std::size_t>(end_ - p_); }
    bool bytes(void* data, std::size_t size) {
        if (size > remaining()) return fail();
        std::memcpy(data, p_, size);
        p_ += size;
        return true;
    }
    template <class T>
    bool raw(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        return bytes(&value, sizeof value);
    }
    bool str(std::string& s) {
        std::uint32_t n = 0;
        if (!raw(n) || n > remaining()) return fail();
        s.assign(p_, n);
        p_ += n;
        return true;
    }
    // A list's length: never more elements than bytes left (each takes one at least) beyond a
    // small bound for elements that take none, so a damaged length cannot ask for gigabytes.
    bool count(std::uint32_t& n) {
        if (!raw(n)) return false;
        return n <= remaining() || n <= 4096 ? true : fail();
    }
    virtual bool object(SceneObject*& out) = 0;
    virtual bool component(Component*& out) = 0;
    virtual bool asset(std::type_index kind, std::shared_ptr<Asset>& out) = 0;
    virtual bool type(std::string& name) = 0;

private:
    const char* p_;
    const char* end_;
    bool ok_ = true;
};

template <class T, class = void>
struct CookCodec {
    static constexpr bool supported = false;
};

// Copying a field's value to another owner: a plain assignment, except where the value holds
// references to objects or components (objects, components, events, and lists and records of them).
template <class T, class = void>
struct FieldCopy {
    static constexpr bool plain = true;
    static void copy(const T& from, T& to, FieldRemap&) { to = from; }
};

// Enums are written by name: specialise `EnumNames<E>` with `static constexpr std::array names`.
// The names stand for the values 0..N-1 in order unless the specialisation also gives
// `static constexpr std::array values` (same length): then names[i] is values[i].
template <class E>
struct EnumNames;

template <class T, class = void>
struct HasEnumNames : std::false_type {};
template <class T>
struct HasEnumNames<T, std::void_t<decltype(EnumNames<T>::names)>> : std::true_type {};
template <class T, class = void>
struct HasEnumValues : std::false_type {};
template <class T>
struct HasEnumValues<T, std::void_t<decltype(EnumNames<T>::values)>> : std::true_type {};

template <class E>
constexpr E enumValueAt(std::size_t i) {
    if constexpr (HasEnumValues<E>::value) return static_cast<E>(EnumNames<E>::values[i]);
    else return static_cast<E>(i);
}

template <class E>
constexpr bool enumTableIsSound() {
    const auto& names = EnumNames<E>::names;
    if constexpr (HasEnumValues<E>::value)
        if (EnumNames<E>::values.size() != names.size()) return false;
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i + 1; j < names.size(); ++j)
            if (enumValueAt<E>(i) == enumValueAt<E>(j) || std::string_view(names[i]) == names[j]) return false;
    return true;
}

template <class R>
class RecordBuilder;
template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(T::describe(std::declval<RecordBuilder<T>&>()))>>
    : std::bool_constant<!std::is_base_of_v<Component, T>> {};

// A record type as the reference lists it: its fields and, if it can be made empty, their defaults.
struct RecordInfo {
    std::string name;
    const std::vector<FieldInfo>& fields;
    std::function<json(FieldWriter&)> defaults;  // empty if R has no default constructor
};
template <class R>
const RecordInfo& recordInfo();

template <class M>
struct ListElement {
    using type = M;
};
template <class M>
struct ListElement<std::vector<M>> : ListElement<M> {};

template <class M>
struct RecordElement {
    using type = std::conditional_t<IsRecord<M>::value, M, void>;
};
template <class M>
struct RecordElement<std::vector<M>> : RecordElement<M> {};

template <class R>
const std::vector<FieldInfo>& recordFields();

template <class O, class M, class Base, class C>
FieldInfo makeField(std::string name, M C::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldCodec<M>::kindName();
    f.read = [member](void* owner, const json& value, FieldReader& reader) {
        return FieldCodec<M>::read(value, static_cast<O*>(static_cast<Base*>(owner))->*member, reader);
    };
    f.write = [member](const void* owner, FieldWriter& writer) {
        return FieldCodec<M>::write(static_cast<const O*>(static_cast<const Base*>(owner))->*member, writer);
    };
    if constexpr (std::is_copy_assignable_v<M>)
        f.copy = [member](void* owner, const void* from, FieldRemap& remap) {
            FieldCopy<M>::copy(static_cast<const O*>(static_cast<const Base*>(from))->*member,
                               static_cast<O*>(static_cast<Base*>(owner))->*member, remap);
        };
    if constexpr (CookCodec<M>::supported) {
        f.save = [member](const void* owner, CookOut& out) {
            CookCodec<M>::save(static_cast<const O*>(static_cast<const Base*>(owner))->*member, out);
        };
        f.load = [member](void* owner, CookIn& in) {
            return CookCodec<M>::load(in, static_cast<O*>(static_cast<Base*>(owner))->*member);
        };
    }
    using Record = typename RecordElement<M>::type;
    if constexpr (!std::is_void_v<Record>) {
        f.record = &recordInfo<Record>;
        for (const FieldInfo& part : recordFields<Record>())
            if (!part.copy) f.copy = nullptr;  // read again from the scene instead
    }
    using Element = typename ListElement<M>::type;
    if constexpr (requires { FieldCodec<Element>::choices(); }) f.choices = FieldCodec<Element>::choices();
    return f;
}

// ---------------------------------------------------------------- records

template <class R>
class RecordBuilder {
public:
    template <class M, class B>
    RecordBuilder& field(std::string name, M B::*member) {
        static_assert(std::is_base_of_v<B, R>, "field: the member belongs to a class that this record does not derive from");
        fields.push_back(makeField<R, M>(std::move(name), member));
        return *this;
    }
    std::vector<FieldInfo> fields;
};

template <class R>
const std::vector<FieldInfo>& recordFields() {
    static const std::vector<FieldInfo> fields = [] {
        RecordBuilder<R> b;
        R::describe(b);
        return std::move(b.fields);
    }();
    return fields;
}

// Reads the members of a JSON object into `owner` through `fields`; reports unknown members and
// every member's problems. Members absent from the JSON keep their values.
bool readFields(void* owner, const std::vector<FieldInfo>& fields, const json& value, FieldReader& reader,
                std::string_view typeName);
json writeFields(const void* owner, const std::vector<FieldInfo>& fields, FieldWriter& writer);

template <class R>
const RecordInfo& recordInfo() {
    static const RecordInfo info{demangledName(typeid(R)), recordFields<R>(), [] {
                                     std::function<json(FieldWriter&)> defaults;
                                     if constexpr (std::is_default_constructible_v<R>)
                                         defaults = [](FieldWriter& w) {
                                             const R empty{};
                                             return writeFields(&empty, recordFields<R>(), w);
                                         };
                                     return defaults;
                                 }()};
    return info;
}

// ---------------------------------------------------------------- codecs

namespace codec_detail {
bool expect(bool ok, FieldReader& reader, std::string_view wanted, const json& got);
std::string describe(const json& value);
bool readFloats(const json& value, float* out, int n, FieldReader& reader, std::string_view wanted);
// A JSON number that a float holds without overflowing to infinity.
bool fitsFloat(const json& number);
bool readFloat(const json& value, float& out, FieldReader& reader);
// The members `names` of a JSON object, found in one walk over it (null where absent); `other(key)`
// is called for each member of another name, in order.
template <std::size_t N, class Other>
std::array<const json*, N> members(const json& object, const std::array<std::string_view, N>& names, Other&& other) {
    std::array<const json*, N> found{};
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string_view key = it.key();
        std::size_t i = 0;
        while (i < N && key != names[i]) ++i;
        if (i < N) found[i] = &it.value();
        else other(it.key());
    }
    return found;
}
// For codecs whose write needs no references (an enum's name).
class NoWriter final : public FieldWriter {
public:
    json objectRef(const SceneObject*) override { return nullptr; }
    json componentRef(const Component*) override { return nullptr; }
    json assetRef(const Asset*) override { return nullptr; }
};
}  // namespace codec_detail

template <>
struct FieldCodec<bool> {
    static std::string kindName() { return "bool"; }
    static bool read(const json& v, bool& out, FieldReader& r) {
        if (!codec_detail::expect(v.is_boolean(), r, "bool", v)) return false;
        out = v.get<bool>();
        return true;
    }
    static json write(bool v, FieldWriter&) { return v; }
};

template <>
struct FieldCodec<int> {
    static std::string kindName() { return "int"; }
    static bool read(const json& v, int& out, FieldReader& r);
    static json write(int v, FieldWriter&) { return v; }
};

template <>
struct FieldCodec<float> {
    static std::string kindName() { return "float"; }
    static bool read(const json& v, float& out, FieldReader& r) { return codec_detail::readFloat(v, out, r); }
    static json write(float v, FieldWriter&) { return v; }
};

template <>
struct FieldCodec<double> {
    static std::string kindName() { return "double"; }
    static bool read(const json& v, double& out, FieldReader& r) {
        if (!codec_detail::expect(v.is_number(), r, "double", v)) return false;
        out = v.get<double>();
        return true;
    }
    static json write(double v, FieldWriter&) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static std::string kindName() { return "string"; }
    static bool read(const json& v, std::string& out, FieldReader& r) {
        if (!codec_detail::expect(v.is_string(), r, "string", v)) return false;
        out = v.get<std::string>();
        return true;
    }
    static json write(const std::string& v, FieldWriter&) { return v; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E> && HasEnumNames<E>::value>> {
    static_assert(enumTableIsSound<E>(),
                  "EnumNames<E>: every name and every value once, and as many values as names; give "
                  "`values` when the enum does not run 0..N-1");
    static std::string kindName() { return "enum"; }
    // The names a scene may give (a codec with a fixed set of names says so for the reference).
    static std::vector<std::string> choices() { return {EnumNames<E>::names.begin(), EnumNames<E>::names.end()}; }
    static bool read(const json& v, E& out, FieldReader& r) {
        if (!codec_detail::expect(v.is_string(), r, "enum name", v)) return false;
        const auto& names = EnumNames<E>::names;
        const std::string& s = v.get_ref<const std::string&>();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (s == names[i]) {
                out = enumValueAt<E>(i);
                return true;
            }
        }
        std::string allowed;
        for (std::size_t i = 0; i < names.size(); ++i) allowed += (i ? ", " : "") + std::string(names[i]);
        r.error("unknown value \"" + s + "\" (expected one of: " + allowed + ")");
        return false;
    }
    static json write(E v, FieldWriter&) {
        const auto& names = EnumNames<E>::names;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (enumValueAt<E>(i) == v) return std::string(names[i]);
        // A value without a name is written as its number, which reading then reports.
        return static_cast<long long>(v);
    }
};

template <int N, class V>
struct VectorCodec {
    static constexpr std::string_view kName = N == 2 ? "vec2" : N == 3 ? "vec3" : "vec4";
    static std::string kindName() { return std::string(kName); }
    static bool read(const json& v, V& out, FieldReader& r) {
        float f[N];
        if (!codec_detail::readFloats(v, f, N, r, kName)) return false;
        for (int i = 0; i < N; ++i) out[i] = f[i];
        return true;
    }
    static json write(const V& v, FieldWriter&) {
        json a = json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};
template <>
struct FieldCodec<glm::vec2> : VectorCodec<2, glm::vec2> {};
template <>
struct FieldCodec<glm::vec3> : VectorCodec<3, glm::vec3> {};
template <>
struct FieldCodec<glm::vec4> : VectorCodec<4, glm::vec4> {};

// Quaternions are written [x, y, z, w]; a scene may give Euler angles in degrees instead:
// {"euler": [x, y, z]}.
template <>
struct FieldCodec<glm::quat> {
    static std::string kindName() { return "quat"; }
    static bool read(const json& v, glm::quat& out, FieldReader& r);
    static json write(const glm::quat& v, FieldWriter&) { return json::array({v.x, v.y, v.z, v.w}); }
};

// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static std::string kindName() { return "color"; }
    static bool read(const json& v, Color& out, FieldReader& r);
    static json write(const Color& c, FieldWriter&) { return json::array({c.r, c.g, c.b, c.a}); }
};

template <>
struct FieldCodec<Weak<SceneObject>> {
    static std::string kindName() { return "object"; }
    static bool read(const json& v, Weak<SceneObject>& out, FieldReader& r);
    static json write(const Weak<SceneObject>& v, FieldWriter& w);
};

template <class C>
struct FieldCodec<Weak<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static std::string kindName() { return TypeRegistry::global().of<C>().name(); }
    static bool read(const json& v, Weak<C>& out, FieldReader& r) {
        if (v.is_null()) {
            out.reset();
            return true;
        }
        Component* c = r.resolveComponent(v, TypeRegistry::global().of<C>());
        if (!c) return false;
        out = Weak<C>(static_cast<C*>(c));
        return true;
    }
    static json write(const Weak<C>& v, FieldWriter& w) { return w.componentRef(v.get()); }
};

template <class A>
struct FieldCodec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static const std::string& kindName() {
        static const std::string name = demangledName(typeid(A));  // read with every field: made once
        return name;
    }
    static bool read(const json& v, std::shared_ptr<A>& out, FieldReader& r) {
        if (v.is_null()) {
            out.reset();
            return true;
        }
        std::shared_ptr<Asset> a = r.resolveAsset(v, std::type_index(typeid(A)), kindName());
        if (!a) return false;
        out = std::dynamic_pointer_cast<A>(a);
        if (!out) {
            r.error("asset \"" + a->name() + "\" is not a " + kindName());
            return false;
        }
        return true;
    }
    static json write(const std::shared_ptr<A>& v, FieldWriter& w) { return w.assetRef(v.get()); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string kindName() { return FieldCodec<T>::kindName() + "[]"; }
    static bool read(const json& v, std::vector<T>& out, FieldReader& r) {
        if (!v.is_array()) return codec_detail::expect(false, r, kindName(), v);
        std::vector<T> items(v.size());
        bool ok = true;
        for (std::size_t i = 0; i < v.size(); ++i) {
            r.pushIndex(i);
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                ok = FieldCodec<bool>::read(v[i], b, r) && ok;
                items[i] = b;
            } else {
                ok = FieldCodec<T>::read(v[i], items[i], r) && ok;
            }
            r.popPath();
        }
        if (ok) out = std::move(items);
        return ok;
    }
    static json write(const std::vector<T>& v, FieldWriter& w) {
        json a = json::array();
        for (const auto& item : v) a.push_back(FieldCodec<T>::write(item, w));
        return a;
    }
};

template <class R>
struct FieldCodec<R, std::enable_if_t<IsRecord<R>::value>> {
    static const std::string& kindName() {
        static const std::string name = demangledName(typeid(R));  // read with every record: made once
        return name;
    }
    static bool read(const json& v, R& out, FieldReader& r) {
        return readFields(&out, recordFields<R>(), v, r, kindName());
    }
    static json write(const R& v, FieldWriter& w) { return writeFields(&v, recordFields<R>(), w); }
};

template <>
struct FieldCopy<Weak<SceneObject>> {
    static constexpr bool plain = false;
    static void copy(const Weak<SceneObject>& from, Weak<SceneObject>& to, FieldRemap& remap);
};

template <class C>
struct FieldCopy<Weak<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr bool plain = false;
    static void copy(const Weak<C>& from, Weak<C>& to, FieldRemap& remap) {
        to = Weak<C>(static_cast<C*>(remap.component(from.get())));
    }
};

template <class T>
struct FieldCopy<std::vector<T>> {
    static constexpr bool plain = FieldCopy<T>::plain;
    static void copy(const std::vector<T>& from, std::vector<T>& to, FieldRemap& remap) {
        to = from;
        if constexpr (!plain)
            for (std::size_t i = 0; i < from.size(); ++i) FieldCopy<T>::copy(from[i], to[i], remap);
    }
};

template <class R>
struct FieldCopy<R, std::enable_if_t<IsRecord<R>::value>> {
    static constexpr bool plain = false;
    // Field by field, each as its own kind copies (makeField leaves a record without a copy when
    // one of its fields has none).
    static void copy(const R& from, R& to, FieldRemap& remap) {
        for (const FieldInfo& f : recordFields<R>()) f.copy(&to, &from, remap);
    }
};

// The authored calls only: listeners are code's, never a scene's.
template <>
struct FieldCopy<Event> {
    static constexpr bool plain = false;
    static void copy(const Event& from, Event& to, FieldRemap& remap);
};

// Scene form: [{"target": <object ref>, "component": "Type", "operation": "name", "arg": <value>}].
// "arg" is absent for no argument, a bool, an integer, a number, a string, or {"object": <ref>}.
// The operation must exist on the type with that argument kind (an integer also fits a float).
template <>
struct FieldCodec<Event> {
    static std::string kindName() { return "event"; }
    static bool read(const json& v, Event& out, FieldReader& r);
    static json write(const Event& e, FieldWriter& w);
};

// ---------------------------------------------------------------- cooked forms

template <class T>
struct CookCodec<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
    static constexpr bool supported = true;
    static void save(T v, CookOut& out) {
        if constexpr (std::is_same_v<T, bool>) out.raw(static_cast<std::uint8_t>(v));
        else out.raw(v);
    }
    static bool load(CookIn& in, T& v) {
        if constexpr (std::is_same_v<T, bool>) {
            std::uint8_t b = 0;
            if (!in.raw(b) || b > 1) return in.fail();
            v = b != 0;
            return true;
        } else {
            return in.raw(v);
        }
    }
};

template <>
struct CookCodec<std::string> {
    static constexpr bool supported = true;
    static void save(const std::string& v, CookOut& out) { out.str(v); }
    static bool load(CookIn& in, std::string& v) { return in.str(v); }
};

// A named enum by its place in EnumNames (u32); any other enum by its value (i64), which must be
// one its codec names.
template <class E>
struct CookCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr bool supported = true;
    static void save(E v, CookOut& out) {
        if constexpr (HasEnumNames<E>::value) {
            for (std::size_t i = 0; i < EnumNames<E>::names.size(); ++i)
                if (enumValueAt<E>(i) == v) return out.u32(static_cast<std::uint32_t>(i));
            out.fail("an enum value without a name");
        } else {
            out.raw(static_cast<std::int64_t>(v));
        }
    }
    static bool load(CookIn& in, E& v) {
        if constexpr (HasEnumNames<E>::value) {
            std::uint32_t i = 0;
            if (!in.raw(i) || i >= EnumNames<E>::names.size()) return in.fail();
            v = enumValueAt<E>(i);
            return true;
        } else {
            std::int64_t n = 0;
            if (!in.raw(n)) return false;
            codec_detail::NoWriter none;
            if (!FieldCodec<E>::write(static_cast<E>(n), none).is_string()) return in.fail();
            v = static_cast<E>(n);
            return true;
        }
    }
};

// Vectors, quaternions and colours: their floats, in order.
template <class V>
struct CookFloats {
    static constexpr bool supported = true;
    static void save(const V& v, CookOut& out) { out.raw(v); }
    static bool load(CookIn& in, V& v) { return in.raw(v); }
};
template <>
struct CookCodec<glm::vec2> : CookFloats<glm::vec2> {};
template <>
struct CookCodec<glm::vec3> : CookFloats<glm::vec3> {};
template <>
struct CookCodec<glm::vec4> : CookFloats<glm::vec4> {};
template <>
struct CookCodec<glm::quat> : CookFloats<glm::quat> {};
template <>
struct CookCodec<Color> : CookFloats<Color> {};

template <>
struct CookCodec<Weak<SceneObject>> {
    static constexpr bool supported = true;
    static void save(const Weak<SceneObject>& v, CookOut& out);
    static bool load(CookIn& in, Weak<SceneObject>& v);
};

template <class C>
struct CookCodec<Weak<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr bool supported = true;
    static void save(const Weak<C>& v, CookOut& out) { out.component(v.get()); }
    static bool load(CookIn& in, Weak<C>& v) {
        static const TypeInfo& wanted = TypeRegistry::global().of<C>();
        Component* c = nullptr;
        if (!in.component(c)) return false;
        if (c && !wanted.matches(*c)) return in.fail();
        v = Weak<C>(static_cast<C*>(c));
        return true;
    }
};

template <class A>
struct CookCodec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static constexpr bool supported = true;
    static void save(const std::shared_ptr<A>& v, CookOut& out) { out.asset(v.get(), std::type_index(typeid(A))); }
    static bool load(CookIn& in, std::shared_ptr<A>& v) {
        std::shared_ptr<Asset> a;
        if (!in.asset(std::type_index(typeid(A)), a)) return false;
        if constexpr (std::is_same_v<A, Asset>) {
            v = std::move(a);
        } else {
            v = std::dynamic_pointer_cast<A>(a);
            if (a && !v) return in.fail();
        }
        return true;
    }
};

template <class T>
struct CookCodec<std::vector<T>, std::enable_if_t<CookCodec<T>::supported>> {
    static constexpr bool supported = true;
    static void save(const std::vector<T>& v, CookOut& out) {
        out.u32(static_cast<std::uint32_t>(v.size()));
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            out.bytes(v.data(), v.size() * sizeof(T));
        } else {
            for (const auto& item : v) CookCodec<T>::save(item, out);
        }
    }
    static bool load(CookIn& in, std::vector<T>& v) {
        std::uint32_t n = 0;
        if (!in.count(n)) return false;
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            if (std::size_t{n} * sizeof(T) > in.remaining()) return in.fail();
            v.resize(n);
            return in.bytes(v.data(), std::size_t{n} * sizeof(T));
        } else {
            std::vector<T> items(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                if constexpr (std::is_same_v<T, bool>) {
                    bool b = false;
                    if (!CookCodec<bool>::load(in, b)) return false;
                    items[i] = b;
                } else {
                    if (!CookCodec<T>::load(in, items[i])) return false;
                }
            }
            v = std::move(items);
            return true;
        }
    }
};

// Every field of the record, in its description's order.
template <class R>
struct CookCodec<R, std::enable_if_t<IsRecord<R>::value>> {
    static constexpr bool supported = true;
    static void save(const R& v, CookOut& out) {
        for (const FieldInfo& f : recordFields<R>()) {
            if (!f.save) return out.fail(kindName() + "." + f.name + " (" + f.kind + ") has no cooked form");
            f.save(&v, out);
        }
    }
    static bool load(CookIn& in, R& v) {
        for (const FieldInfo& f : recordFields<R>())
            if (!f.load || !f.load(&v, in)) return in.fail();
        return true;
    }
    static std::string kindName() { return demangledName(typeid(R)); }
};

// Events: their authored calls, each target, component type (by the scene's type table),
// operation, argument kind and argument.
template <>
struct CookCodec<Event> {
    static constexpr bool supported = true;
    static void save(const Event& e, CookOut& out);
    static bool load(CookIn& in, Event& e);
};

}  // namespace bg
