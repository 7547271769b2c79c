#pragma once
// The object table of a cooked scene (docs/cooked-scenes.md, "The file", section 3): its layout
// described once, in cookObjectTable, which both the cook (SceneLoader::cook) and the reader
// (buildCookedScene) walk, so that an entry's members are written and read in one order.
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "core/content/Reflect.h"

namespace bg {

// An object's flags byte; no other bit is set.
constexpr std::uint8_t kCookedActive = 1;
constexpr std::uint8_t kCookedTagged = 2;

// One object as the table holds it. `Text` is std::string_view for the cook (it writes names where
// they lie) and std::string for the reader.
template <class Text>
struct CookedObject {
    Text name;
    std::int32_t parent = -1;  // an earlier object's index, -1 for a root
    std::uint8_t flags = 0;    // kCookedActive | kCookedTagged
    Text tag;                  // only when tagged
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::uint32_t components = 0;
};

// One of an object's components, after the object's own members.
struct CookedComponent {
    std::uint32_t type = 0;    // an index into the type table
    std::uint8_t enabled = 1;  // 0 or 1
};

// The two directions a layout is walked in: the same calls write a member or read it back.
class CookWriting {
public:
    static constexpr bool kReads = false;
    explicit CookWriting(CookOut& out) : out_(out) {}
    template <class T>
    bool raw(const T& value) {
        out_.raw(value);
        return true;
    }
    bool str(std::string_view s) {
        out_.str(s);
        return true;
    }
    bool count(std::uint32_t n) {
        out_.u32(n);
        return true;
    }

private:
    CookOut& out_;
};

class CookReading {
public:
    static constexpr bool kReads = true;
    explicit CookReading(CookIn& in) : in_(in) {}
    template <class T>
    bool raw(T& value) {
        return in_.raw(value);
    }
    bool str(std::string& s) { return in_.str(s); }
    bool count(std::uint32_t& n) { return in_.count(n); }

private:
    CookIn& in_;
};

// The table: a u32 count, then each object's members and then each of its components'. `side`
// is the cook's or the reader's end of it. The cook's gives every entry before it is written:
// `size()`, `fill(i, object)`, `fill(i, k, component)`. The reader's takes every entry once it is
// read, and refuses a bad one by returning false: `reserve(n)`, `take(i, object)`,
// `take(i, k, component)`. False when a read fails or the reader refuses an entry.
template <class Io, class Side>
bool cookObjectTable(Io& io, Side& side) {
    std::uint32_t n = 0;
    if constexpr (!Io::kReads) n = side.size();
    if (!io.count(n)) return false;
    if constexpr (Io::kReads) side.reserve(n);
    typename Side::Object o;
    CookedComponent c;
    for (std::uint32_t i = 0; i < n; ++i) {
        if constexpr (!Io::kReads) side.fill(i, o);
        if (!io.str(o.name) || !io.raw(o.parent) || !io.raw(o.flags)) return false;
        if ((o.flags & kCookedTagged) && !io.str(o.tag)) return false;
        if (!io.raw(o.position) || !io.raw(o.rotation) || !io.raw(o.scale) || !io.count(o.components)) return false;
        if constexpr (Io::kReads)
            if (!side.take(i, o)) return false;
        for (std::uint32_t k = 0; k < o.components; ++k) {
            if constexpr (!Io::kReads) side.fill(i, k, c);
            if (!io.raw(c.type) || !io.raw(c.enabled)) return false;
            if constexpr (Io::kReads)
                if (!side.take(i, k, c)) return false;
        }
    }
    return true;
}

}  // namespace bg
