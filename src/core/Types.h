#pragma once
// What the runtime knows of a component type: its registered name, how to make one, which hooks it
// overrides (so the world dispatches only to those), and its operations by name (what events and
// messages by name call), with `registerType` and the builder that a type's `describe` fills in.
// Fields hang off the same entry, but reading and writing them (the codecs, records, scene
// references) is content: core/content/Reflect.h, which is what a `describe` function includes.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "core/Component.h"
#include "core/base/Fault.h"
#include "core/base/Json.h"

namespace bg {

class SceneObject;
class FieldReader;
class FieldWriter;
struct RecordInfo;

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

// ---------------------------------------------------------------- fields

// `owner` is the object that declared the field, as the pointer its describer works with: a
// `Component*` for a component type's fields (so that types whose Component base is not their
// first base work too), the record itself (`R*`) for a record's fields.
class FieldRemap;
class CookOut;
class CookIn;

struct FieldInfo {
    std::string name;
    std::string kind;  // "int", "float[]", "AudioSource", ...
    std::function<bool(void* owner, const json& value, FieldReader& reader)> read;
    std::function<json(const void* owner, FieldWriter& writer)> write;
    // Copies the field from another owner of the same type, references mapped through `remap`: how
    // a scene built again takes the values its first build decoded (core/content/Reflect.h).
    std::function<void(void* owner, const void* from, FieldRemap& remap)> copy;
    // The field's value in a cooked scene's binary form (core/content/Reflect.h, docs/cooked-scenes.md);
    // both empty for a kind that has none, which keeps a scene setting it from being cooked.
    std::function<void(const void* owner, CookOut& out)> save;
    std::function<bool(void* owner, CookIn& in)> load;
    // For a record field (or a list of records): that record's description, for the reference.
    const RecordInfo& (*record)() = nullptr;
    // For an enum field (or a list of them): the names a scene may give, in order.
    std::vector<std::string> choices;
};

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
    const TypeInfo& of();  // registered, or registered now under its C++ name
    std::vector<const TypeInfo*> all() const;  // by name
    std::vector<std::string> names() const;     // sorted

    template <class T>
    TypeInfo& add(std::string name);  // see registerType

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


// ---------------------------------------------------------------- registration

// Defined in core/content/Reflect.h with the field codecs; only `describe` functions call it.
template <class O, class M, class Base = O, class C>
FieldInfo makeField(std::string name, M C::*member);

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

}  // namespace bg
