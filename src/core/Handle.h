#pragma once
// Generation-checked handles and the weak references built on them.
//
// Every scene object and component gets a slot in one table when it is made. Destroying it bumps
// the slot's generation, so every `Weak` that still names the old generation reads as empty from
// then on instead of dangling. Static instance fields (`instance`, `gsh`, ...) are `Weak`s.
// Main thread only.
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "core/base/Fault.h"

namespace bg {

class SceneObject;
class Component;

struct Handle {
    std::uint32_t index = 0;  // 0 is never used: a default handle is empty
    std::uint32_t generation = 0;
    friend bool operator==(const Handle&, const Handle&) = default;
};

class HandleTable {
public:
    static Handle add(void* target);
    static void remove(Handle handle);
    static void* find(Handle handle);
    static std::size_t liveCount();
};

template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* target) : handle_(target ? target->handle() : Handle{}) {}
    template <class U, class = std::enable_if_t<std::conjunction_v<
                           std::negation<std::is_same<T, SceneObject>>, std::is_base_of<T, U>>>>
    Weak(const Weak<U>& other) : handle_(other.handle()) {}

    // The target, or nullptr once it has been destroyed.
    T* get() const {
        static_assert(std::disjunction_v<std::is_same<T, SceneObject>, std::is_base_of<Component, T>>,
                      "Weak<T> refers to scene objects and components only; hold assets by shared_ptr");
        void* p = HandleTable::find(handle_);
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) {
            return static_cast<T*>(p);
        } else {
            return static_cast<T*>(static_cast<Component*>(p));
        }
    }
    // Raises a fault when empty: using a missing reference is a content error, not a crash.
    T& operator*() const { return *checked(); }
    T* operator->() const { return checked(); }
    explicit operator bool() const { return get() != nullptr; }
    bool empty() const { return get() == nullptr; }
    Handle handle() const { return handle_; }
    void reset() { handle_ = {}; }

    friend bool operator==(const Weak& a, const Weak& b) { return a.get() == b.get(); }
    friend bool operator==(const Weak& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* checked() const {
        T* p = get();
        if (!p) raiseFault("empty reference to " + demangledName(typeid(T)) + " used");
        return p;
    }
    Handle handle_;
};

}  // namespace bg
