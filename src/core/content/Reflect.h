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

#include "core/content/Assets.h"
#include "core/Component.h"
#include "core/base/Json.h"

namespace bg {

// ---------------------------------------------------------------- operation arguments

using Arg = std::variant<std::monostate, bool, int, float, std::string, Weak<SceneObject>>;
enum class ArgKind { None, Bool, Int, Float, String, Object };
ArgKind kindOf(const Arg& arg);
std::string_view toString(ArgKind kind);

template <class A>
constexpr ArgKind argKindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return ArgKind::String;
    else if constexpr (std::is_same_v<D, Weak<SceneObject>> || std::is_same_v<D, SceneObject*>) return ArgKind::Object;
    else {
        static_assert(sizeof(D) == 0,
                      "op: an operation's argument is a bool, int, float, std::string (or string_view) or "
                      "Weak<SceneObject> (or SceneObject*); register a lambda taking (T&, one of those) that "
                      "converts it");
        return ArgKind::None;
    }
}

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

template <class T, class = void>
struct FieldCodec;  // specialised below for every supported kind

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

// `owner` is the object that declared the field, as the pointer its describer works with: a
// `Component*` for a component type's fields (so that types whose Component base is not their
// first base work too), the record itself (`R*`) for a record's fields.
struct FieldInfo {
    std::string name;
    std::string kind;  // "int", "float[]", "AudioSource", ...
    std::function<bool(void* owner, const json& value, FieldReader& reader)> read;
    std::function<json(const void* owner, FieldWriter& writer)> write;
};

// `Base` is the type of the pointer that `owner` holds (see FieldInfo).
template <class O, class M, class Base = O, class C>
FieldInfo makeField(std::string name, M C::*member);

// ---------------------------------------------------------------- types

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Arg&)> call;
};

class TypeInfo {
public:
    const std::string& name() const { return name_; }
    std::type_index id() const { return id_; }
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const std::vector<OperationInfo>& operations() const { return operations_; }
    const FieldInfo* findField(std::string_view name) const;
    // The operation of that name taking `arg`; nullptr if there is none.
    const OperationInfo* findOperation(std::string_view name, ArgKind arg) const;
    bool hasOperation(std::string_view name) const;
    std::unique_ptr<Component> create() const { return factory_ ? factory_() : nullptr; }
    bool creatable() const { return static_cast<bool>(factory_); }
    // True if `component` is of this type or derived from it.
    bool matches(const Component& component) const { return isInstance_(component); }
    std::uint8_t hooks() const { return hooks_; }

private:
    template <class T>
    friend class TypeBuilder;
    friend class TypeRegistry;
    TypeInfo(std::string name, std::type_index id) : name_(std::move(name)), id_(id) {}

    std::string name_;
    std::type_index id_;
    std::vector<FieldInfo> fields_;
    std::vector<OperationInfo> operations_;
    std::function<std::unique_ptr<Component>()> factory_;
    std::function<bool(const Component&)> isInstance_;
    std::uint8_t hooks_ = 0;
    bool implicit_ = false;  // registered by TypeRegistry::of, not by name
};

class TypeRegistry {
public:
    static TypeRegistry& global();
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index id) const;
    template <class T>
    const TypeInfo& of();  // registered, or registered now under its C++ name with no fields
    std::vector<const TypeInfo*> all() const;

    template <class T>
    TypeInfo& add(std::string name);

private:
    // `name`, or, if another type holds it already (logged as an error), a free name made from
    // the C++ name: a second registration must never replace the first one's description.
    std::string claimName(std::string name, const std::type_info& type) const;
    void rename(TypeInfo& info, std::string name);

    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byId_;
};

// Which hooks a type overrides, so the world dispatches only to those.
enum HookBits : std::uint8_t {
    kHookUpdate = 1,
    kHookLateUpdate = 2,
    kHookPhysics = 4,
    kHookFirstFrame = 8,
};
template <class T>
constexpr std::uint8_t hookMaskOf() {
    std::uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::physicsStep), void (Component::*)()>) m |= kHookPhysics;
    if constexpr (!std::is_same_v<decltype(&T::beforeFirstFrame), void (Component::*)()>) m |= kHookFirstFrame;
    return m;
}

template <class T>
class TypeBuilder;

template <class T, class = void>
struct HasDescribe : std::false_type {};
template <class T>
struct HasDescribe<T, std::void_t<decltype(T::describe(std::declval<TypeBuilder<T>&>()))>> : std::true_type {};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A data member of T or of one of its bases.
    template <class M, class B>
    TypeBuilder& field(std::string name, M B::*member) {
        static_assert(std::is_base_of_v<B, T>,
                      "field: the member belongs to a class that this component type does not derive from");
        info_.fields_.push_back(makeField<T, M, Component>(std::move(name), member));
        return *this;
    }

    // A member function of T or of one of its bases, const or not, with no argument or one of an
    // allowed kind:  t.op("Play", &T::Play);
    // For an overloaded name, give the argument kind (void: the one without):
    //   t.op<float>("playMainMenuSounds", &T::playMainMenuSounds);
    template <class B, class R, class... A>
    TypeBuilder& op(std::string name, R (B::*fn)(A...)) {
        return member<B, A...>(std::move(name), [fn](T& t, auto&&... a) { (t.*fn)(a...); });
    }
    template <class B, class R, class... A>
    TypeBuilder& op(std::string name, R (B::*fn)(A...) const) {
        return member<B, A...>(std::move(name), [fn](T& t, auto&&... a) { (t.*fn)(a...); });
    }
    template <class A, class B, class R>
        requires(!std::is_void_v<A>)
    TypeBuilder& op(std::string name, R (B::*fn)(A)) {
        return op<B, R, A>(std::move(name), fn);
    }
    template <class A, class B, class R>
        requires(!std::is_void_v<A>)
    TypeBuilder& op(std::string name, R (B::*fn)(A) const) {
        return op<B, R, A>(std::move(name), fn);
    }
    template <class A, class B, class R>
        requires std::is_void_v<A>
    TypeBuilder& op(std::string name, R (B::*fn)()) {
        return op<B, R>(std::move(name), fn);
    }
    template <class A, class B, class R>
        requires std::is_void_v<A>
    TypeBuilder& op(std::string name, R (B::*fn)() const) {
        return op<B, R>(std::move(name), fn);
    }
    // A callable taking (T&) or (T&, A).
    template <class F>
        requires(!std::is_member_function_pointer_v<F>)
    TypeBuilder& op(std::string name, F fn) {
        if constexpr (std::is_invocable_v<F, T&>) {
            info_.operations_.push_back(
                {std::move(name), ArgKind::None, [fn](Component& c, const Arg&) { fn(static_cast<T&>(c)); }});
        } else if constexpr (requires { &F::operator(); }) {
            addWithArg(std::move(name), fn, &F::operator());
        } else {
            static_assert(sizeof(F) == 0,
                          "op: give a member function of the component type (or of a base), or a lambda "
                          "taking (T&) or (T&, A); for an overloaded member function name its argument "
                          "kind: t.op<float>(\"name\", &T::f)");
        }
        return *this;
    }

private:
    template <class B, class... A, class Call>
    TypeBuilder& member(std::string name, Call call) {
        static_assert(std::is_base_of_v<B, T>,
                      "op: the member function belongs to a class that this component type does not derive from");
        static_assert(sizeof...(A) <= 1,
                      "op: an operation takes no argument or one; register a lambda taking (T&) that "
                      "calls the member function with the rest");
        if constexpr (sizeof...(A) == 0) {
            info_.operations_.push_back({std::move(name), ArgKind::None,
                                         [call](Component& c, const Arg&) { call(static_cast<T&>(c)); }});
        } else {
            addWithArg(std::move(name), [call](T& t, A... a) { call(t, a...); }, nullptr);
        }
        return *this;
    }
    template <class F>
    void addWithArg(std::string name, F fn, std::nullptr_t) {
        addWithArg(std::move(name), fn, &F::operator());
    }
    template <class F, class R, class C, class A>
    void addWithArg(std::string name, F fn, R (C::*)(T&, A) const) {
        using D = std::remove_cvref_t<A>;
        constexpr ArgKind kind = argKindOf<D>();
        info_.operations_.push_back({std::move(name), kind, [fn](Component& c, const Arg& arg) {
                                         if constexpr (std::is_same_v<D, std::string_view>) {
                                             fn(static_cast<T&>(c), std::string_view(std::get<std::string>(arg)));
                                         } else if constexpr (std::is_same_v<D, SceneObject*>) {
                                             fn(static_cast<T&>(c), std::get<Weak<SceneObject>>(arg).get());
                                         } else {
                                             fn(static_cast<T&>(c), std::get<D>(arg));
                                         }
                                     }});
    }

    TypeInfo& info_;
};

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
    return f;
}

// Registers T under `name` (and runs T::describe if it has one). Returns the type description.
template <class T>
const TypeInfo& registerType(std::string name) {
    return TypeRegistry::global().add<T>(std::move(name));
}

template <class T>
TypeInfo& TypeRegistry::add(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "registerType<T>: T must derive from Component");
    if (auto it = byId_.find(std::type_index(typeid(T))); it != byId_.end()) {
        // Registered earlier under its C++ name by `of<T>()` (a field referring to it was described
        // first): take the name it is registered with now.
        if (it->second->implicit_ && it->second->name_ != name) rename(*it->second, std::move(name));
        it->second->implicit_ = false;
        return *it->second;
    }
    name = claimName(std::move(name), typeid(T));
    auto info = std::unique_ptr<TypeInfo>(new TypeInfo(name, std::type_index(typeid(T))));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info->factory_ = [] { return std::unique_ptr<Component>(new T()); };
    }
    info->isInstance_ = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    info->hooks_ = hookMaskOf<T>();
    TypeInfo& ref = *info;
    byId_[ref.id_] = &ref;
    byName_[ref.name_] = std::move(info);
    if constexpr (HasDescribe<T>::value) {
        TypeBuilder<T> builder(ref);
        T::describe(builder);
    }
    return ref;
}

template <class T>
const TypeInfo& TypeRegistry::of() {
    if (auto it = byId_.find(std::type_index(typeid(T))); it != byId_.end()) return *it->second;
    TypeInfo& info = add<T>(demangledName(typeid(T)));
    info.implicit_ = true;
    return info;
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

// ---------------------------------------------------------------- codecs

namespace codec_detail {
bool expect(bool ok, FieldReader& reader, std::string_view wanted, const json& got);
std::string describe(const json& value);
bool readFloats(const json& value, float* out, int n, FieldReader& reader, std::string_view wanted);
// A JSON number that a float holds without overflowing to infinity.
bool fitsFloat(const json& number);
bool readFloat(const json& value, float& out, FieldReader& reader);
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
    static bool read(const json& v, E& out, FieldReader& r) {
        if (!codec_detail::expect(v.is_string(), r, "enum name", v)) return false;
        const auto& names = EnumNames<E>::names;
        std::string s = v.get<std::string>();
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
    static std::string kindName() { return "vec" + std::to_string(N); }
    static bool read(const json& v, V& out, FieldReader& r) {
        float f[N];
        if (!codec_detail::readFloats(v, f, N, r, kindName())) return false;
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
    static std::string kindName() { return demangledName(typeid(A)); }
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
        if (!codec_detail::expect(v.is_array(), r, kindName(), v)) return false;
        std::vector<T> items(v.size());
        bool ok = true;
        for (std::size_t i = 0; i < v.size(); ++i) {
            r.pushPath("[" + std::to_string(i) + "]");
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
    static std::string kindName() { return demangledName(typeid(R)); }
    static bool read(const json& v, R& out, FieldReader& r) {
        return readFields(&out, recordFields<R>(), v, r, kindName());
    }
    static json write(const R& v, FieldWriter& w) { return writeFields(&v, recordFields<R>(), w); }
};

}  // namespace bg
