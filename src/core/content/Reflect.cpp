/*
 * Moves field values between JSON and live objects, with the cooked and copied forms of object
 * references alongside. readFields matches JSON members to registered fields and hands each to its
 * FieldInfo::read, which leads to a FieldCodec; a record's codec calls readFields again, so
 * nesting is plain recursion. Problems go to the FieldReader as text while the return value only
 * says whether reading succeeded. The codecs here write their target only after the whole value
 * has passed its checks.
 */
#include "core/content/Reflect.h"

#include <glm/gtc/quaternion.hpp>

#include "core/base/Log.h"
#include "core/base/Numbers.h"
#include "core/base/Spelling.h"
#include "core/SceneObject.h"

namespace bg {

// Reading goes on after a bad member, so one load reports every problem. Fields that did read are
// already stored by then: on false the owner may be partly changed.
bool readFields(void* owner, const std::vector<FieldInfo>& fields, const json& value, FieldReader& reader,
                std::string_view typeName) {
    if (!value.is_object()) {
        reader.error("expected an object of " + std::string(typeName) + ", got " + codec_detail::describe(value));
        return false;
    }
    bool ok = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        // From the back: a name registered twice means its last registration.
        const FieldInfo* field = nullptr;
        for (auto f = fields.rbegin(); f != fields.rend() && !field; ++f)
            if (f->name == it.key()) field = &*f;
        // Pushed before the lookup result is tested, so that the unknown-field error also carries
        // the member's path. Both branches reach the matching popPath.
        reader.pushPath(it.key());
        if (!field) {
            std::vector<std::string> names;
            for (const auto& f : fields) names.push_back(f.name);
            reader.error(std::string(typeName) + " has no field \"" + it.key() + "\"" + closestNamesNote(it.key(), names));
            ok = false;
        } else {
            // The read stands left of &&, so it still runs when an earlier member has failed.
            ok = field->read(owner, it.value(), reader) && ok;
        }
        reader.popPath();
    }
    return ok;
}

// A plain assignment would leave the copy pointing into the build it was copied from.
void FieldCopy<Weak<SceneObject>>::copy(const Weak<SceneObject>& from, Weak<SceneObject>& to, FieldRemap& remap) {
    to = Weak<SceneObject>(remap.object(from.get()));
}

// For a name registered twice the later value overwrites the earlier, which agrees with readFields
// taking the last registration.
json writeFields(const void* owner, const std::vector<FieldInfo>& fields, FieldWriter& writer) {
    json out = json::object();
    for (const auto& f : fields) out[f.name] = f.write(owner, writer);
    return out;
}

namespace codec_detail {

// Tells 3 ("an integer") from 3.0 ("a number"), which explains the message when an int field is
// given 3.0.
std::string describe(const json& value) {
    switch (value.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a bool";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        default: return "a value";
    }
}

bool expect(bool ok, FieldReader& reader, std::string_view wanted, const json& got) {
    if (!ok) reader.error("expected " + std::string(wanted) + ", got " + describe(got));
    return ok;
}

// Checks shape, then element types, then range, and only then writes, so `out` is untouched on
// failure. The type check must come before fitsFloat, whose get<double> throws on a string.
bool readFloats(const json& value, float* out, int n, FieldReader& reader, std::string_view wanted) {
    bool ok = value.is_array() && value.size() == static_cast<std::size_t>(n);
    if (ok)
        for (const auto& v : value) ok = ok && v.is_number();
    if (!ok) {
        reader.error("expected " + std::string(wanted) + " as an array of " + std::to_string(n) + " numbers, got " +
                     describe(value));
        return false;
    }
    for (const auto& v : value) {
        if (!fitsFloat(v)) {
            reader.error(std::string(wanted) + ": " + v.dump() + " is too large for a float");
            return false;
        }
    }
    for (int i = 0; i < n; ++i) out[i] = toFloat(value[static_cast<std::size_t>(i)].get<double>());
    return true;
}

// The bg:: is needed: unqualified, the name would find this function again, since a double
// converts to json, and recurse without end.
bool fitsFloat(const json& number) { return bg::fitsFloat(number.get<double>()); }

// Integers pass too, as is_number covers them. A value such as 1e39 is a valid double but beyond a
// float's range of about 3.4e38, so it is reported.
bool readFloat(const json& value, float& out, FieldReader& reader) {
    if (!expect(value.is_number(), reader, "float", value)) return false;
    if (!fitsFloat(value)) {
        reader.error(value.dump() + " is too large for a float");
        return false;
    }
    out = toFloat(value.get<double>());
    return true;
}

}  // namespace codec_detail

bool FieldCodec<int>::read(const json& v, int& out, FieldReader& r) {
    if (v.is_number_integer() || v.is_number_unsigned()) {
        // Each kind is compared in its own type. Read as signed, 18446744073709551615 would turn
        // into -1 and pass the range test.
        bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                                           : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                 v.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) {
            r.error("integer " + v.dump() + " is outside the int range");
            return false;
        }
        out = static_cast<int>(v.get<std::int64_t>());
        return true;
    }
    return codec_detail::expect(false, r, "int", v);
}

bool FieldCodec<glm::quat>::read(const json& v, glm::quat& out, FieldReader& r) {
    // Taken only when "euler" is the sole member; an object with anything else beside it falls
    // through to the array form and is reported there.
    if (v.is_object() && v.contains("euler") && v.size() == 1) {
        float e[3];
        if (!codec_detail::readFloats(v["euler"], e, 3, r, "euler angles")) return false;
        // glm wants radians: {"euler": [0, 90, 0]} becomes about [0, 0.707, 0, 0.707] in x, y, z,
        // w order.
        out = glm::quat(glm::radians(glm::vec3(e[0], e[1], e[2])));
        return true;
    }
    float q[4];
    if (!codec_detail::readFloats(v, q, 4, r, "quaternion [x, y, z, w] or {\"euler\": [x, y, z]}")) return false;
    // glm's constructor takes w first, while the JSON array has it last.
    glm::quat value(q[3], q[0], q[1], q[2]);
    // Any other length is accepted and normalised, so [0, 0, 0, 2] becomes [0, 0, 0, 1].
    if (glm::length(value) < 1e-6f) {
        r.error("quaternion has zero length");
        return false;
    }
    out = glm::normalize(value);
    return true;
}

bool FieldCodec<Color>::read(const json& v, Color& out, FieldReader& r) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1, so the six-digit form comes out opaque.
            float ch[4] = {1, 1, 1, 1};
            bool ok = true;
            // Runs three times for 7 characters and four for 9. "#FF8000" gives 255/255 = 1,
            // 128/255 = about 0.502, and 0.
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                int hi = hex(s[1 + i * 2]), lo = hex(s[2 + i * 2]);
                if (hi < 0 || lo < 0) ok = false;
                else ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = {ch[0], ch[1], ch[2], ch[3]};
                return true;
            }
        }
        r.error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
        return false;
    }
    // Three numbers need their own branch because readFloats demands an exact count; any other
    // size goes on to the four-number form, whose error names it.
    if (v.is_array() && v.size() == 3) {
        float c[3];
        if (!codec_detail::readFloats(v, c, 3, r, "colour")) return false;
        out = {c[0], c[1], c[2], 1.0f};
        return true;
    }
    float c[4];
    if (!codec_detail::readFloats(v, c, 4, r, "colour [r, g, b, a]")) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

void CookCodec<Weak<SceneObject>>::save(const Weak<SceneObject>& v, CookOut& out) { out.object(v.get()); }

// Failure is told by the return value, not by a null pointer, and leaves `v` as it was.
bool CookCodec<Weak<SceneObject>>::load(CookIn& in, Weak<SceneObject>& v) {
    SceneObject* o = nullptr;
    if (!in.object(o)) return false;
    v = Weak<SceneObject>(o);
    return true;
}

bool FieldCodec<Weak<SceneObject>>::read(const json& v, Weak<SceneObject>& out, FieldReader& r) {
    // An explicit null clears the reference, whereas a member absent from the JSON keeps its
    // value.
    if (v.is_null()) {
        out.reset();
        return true;
    }
    SceneObject* o = r.resolveObject(v);
    // No message here, because resolveObject has already reported why.
    if (!o) return false;
    out = Weak<SceneObject>(o);
    return true;
}

json FieldCodec<Weak<SceneObject>>::write(const Weak<SceneObject>& v, FieldWriter& w) { return w.objectRef(v.get()); }

}  // namespace bg
