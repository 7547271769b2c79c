#include "core/base/Json.h"

#include <charconv>
#include <cstring>
#include <type_traits>
#include <vector>

#include "core/base/StdCompat.h"

namespace bg {
namespace {

// Builds the document as nlohmann's own DOM builder does, and refuses a key that an object already
// has (the parser would silently keep the last value and drop the first, unchecked) and any array
// or object opening at depth maxDepth or below (the top-level value is at depth 0), counted as the
// parser reports them, so nothing deeper is ever made (nlohmann's printer and destructor recurse).
// A key is checked by inserting it: the object itself tells whether it had it, so checking costs
// nothing beyond building.
template <class J>
class StrictBuilder {
public:
    using number_integer_t = typename J::number_integer_t;
    using number_unsigned_t = typename J::number_unsigned_t;
    using number_float_t = typename J::number_float_t;
    using string_t = typename J::string_t;
    using binary_t = typename J::binary_t;

    StrictBuilder(J& result, int maxDepth) : root_(result), maxDepth_(maxDepth) { frames_.reserve(16); }

    bool null() { return put(nullptr) != nullptr; }
    bool boolean(bool v) { return put(v) != nullptr; }
    bool number_integer(number_integer_t v) { return put(v) != nullptr; }
    bool number_unsigned(number_unsigned_t v) { return put(v) != nullptr; }
    bool number_float(number_float_t v, const string_t&) { return put(v) != nullptr; }
    bool string(string_t& v) { return put(std::move(v)) != nullptr; }
    bool binary(binary_t&) {
        message_ = "a binary value, which JSON text cannot hold";
        return false;
    }
    bool start_object(std::size_t) { return open(true); }
    bool key(string_t& k) {
        Frame& frame = frames_.back();
        auto [it, fresh] = frame.value->template get_ptr<typename J::object_t*>()->emplace(std::move(k), J());
        if (!fresh) {
            message_ = "duplicate key \"" + it->first + "\" in the object at " + where();
            return false;
        }
        frame.key = &it->first;
        frame.member = &it->second;
        return true;
    }
    bool end_object() {
        frames_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() {
        frames_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        message_ = e.what();
        return false;
    }

    const std::string& message() const { return message_; }

private:
    // One open object or array. The pointers stay valid while it is open: nothing is added to an
    // object or array while its last member is still being read.
    struct Frame {
        J* value = nullptr;
        bool isObject = false;
        const string_t* key = nullptr;  // the member being read, in an object
        J* member = nullptr;            // and its value
        std::size_t index = 0;          // how many elements so far, in an array
    };

    // The value read next, in its place: the root, the next element of an array or the member
    // whose key was read last.
    template <class V>
    J* put(V&& v) {
        if (frames_.empty()) {
            root_ = J(std::forward<V>(v));
            return &root_;
        }
        Frame& frame = frames_.back();
        if (!frame.isObject) {
            auto* array = frame.value->template get_ptr<typename J::array_t*>();
            array->emplace_back(std::forward<V>(v));
            ++frame.index;
            return &array->back();
        }
        *frame.member = J(std::forward<V>(v));
        return frame.member;
    }

    // False past the depth cap: the document is refused before anything that deep is made.
    bool open(bool isObject) {
        if (frames_.size() >= static_cast<std::size_t>(maxDepth_)) {
            message_ = "nested deeper than " + std::to_string(maxDepth_) + " levels";
            return false;
        }
        J* value = put(isObject ? J::value_t::object : J::value_t::array);
        frames_.push_back({value, isObject, nullptr, nullptr, 0});
        return true;
    }

    // A JSON pointer to the innermost open object.
    std::string where() const {
        std::string path;
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
            path += '/';
            path += frames_[i].isObject ? *frames_[i].key : std::to_string(frames_[i].index - 1);
        }
        return path.empty() ? "/" : path;
    }

    J& root_;
    std::vector<Frame> frames_;
    int maxDepth_;
    std::string message_;
};

// The common case read directly: a document in plain JSON read in one pass over the text, each
// string made in one piece, into the same values the parser's own events would build (the text
// holds scene and save files far larger than anything else a frame touches, and the parser's
// lexer copies it byte by byte). It accepts only what the parser accepts, and gives up on
// anything else, an error or a form it leaves to the parser (a number out of range, a byte order
// mark, a repeated key, nesting past the cap): the parser then reads the text again, and its
// result and its message stand.
template <class J>
class QuickReader {
public:
    QuickReader(std::string_view text, int maxDepth) : p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

    bool read(J& out) {
        skipSpace();
        if (!value(out, 0)) return false;
        skipSpace();
        return p_ == end_;
    }

private:
    using string_t = typename J::string_t;
    using object_t = typename J::object_t;
    using array_t = typename J::array_t;

    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    bool at(char c) const { return p_ != end_ && *p_ == c; }
    bool digit() const { return p_ != end_ && *p_ >= '0' && *p_ <= '9'; }

    // `depth`: the objects and arrays this value is inside, as the builder counts them.
    bool value(J& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{': return object(out, depth);
            case '[': return array(out, depth);
            case '"': {
                string_t s;
                if (!string(s)) return false;
                out = J(std::move(s));
                return true;
            }
            case 't': return literal("true", J(true), out);
            case 'f': return literal("false", J(false), out);
            case 'n': return literal("null", J(nullptr), out);
            default: return number(out);
        }
    }

    bool literal(std::string_view word, J v, J& out) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
            return false;
        p_ += word.size();
        out = std::move(v);
        return true;
    }

    bool object(J& out, int depth) {
        if (depth >= maxDepth_) return false;
        ++p_;
        out = J(J::value_t::object);
        object_t& members = *out.template get_ptr<object_t*>();
        return items('}', [&] {
            string_t key;
            if (!at('"') || !string(key)) return false;
            skipSpace();
            if (!at(':')) return false;
            ++p_;
            skipSpace();
            auto [it, fresh] = members.emplace(std::move(key), J());
            return fresh && value(it->second, depth + 1);
        });
    }

    bool array(J& out, int depth) {
        if (depth >= maxDepth_) return false;
        ++p_;
        out = J(J::value_t::array);
        array_t& elements = *out.template get_ptr<array_t*>();
        return items(']', [&] { return value(elements.emplace_back(), depth + 1); });
    }

    // After an opening bracket: items read by `item`, comma-separated, up to `close`.
    template <class Item>
    bool items(char close, Item&& item) {
        skipSpace();
        if (at(close)) {
            ++p_;
            return true;
        }
        for (;;) {
            if (!item()) return false;
            skipSpace();
            if (at(',')) {
                ++p_;
                skipSpace();
            } else if (at(close)) {
                ++p_;
                return true;
            } else {
                return false;
            }
        }
    }

    // JSON's number grammar; a number without fraction or exponent is an integer, unsigned
    // unless negative, as the parser makes it. Out of range, the parser decides.
    bool number(J& out) {
        const char* start = p_;
        if (at('-')) ++p_;
        if (at('0')) {
            ++p_;
        } else if (digit()) {
            while (digit()) ++p_;
        } else {
            return false;
        }
        bool integer = true;
        if (at('.')) {
            integer = false;
            ++p_;
            if (!digit()) return false;
            while (digit()) ++p_;
        }
        if (at('e') || at('E')) {
            integer = false;
            ++p_;
            if (at('+') || at('-')) ++p_;
            if (!digit()) return false;
            while (digit()) ++p_;
        }
        if (integer && *start == '-') return converted<typename J::number_integer_t>(start, out);
        if (integer) return converted<typename J::number_unsigned_t>(start, out);
        return converted<typename J::number_float_t>(start, out);
    }

    template <class N>
    bool converted(const char* start, J& out) {
        N v{};
        // The web's standard library has no floating-point std::from_chars.
        const auto [end, ec] = [&] {
            if constexpr (std::is_floating_point_v<N>) return fromChars(start, p_, v);
            else return std::from_chars(start, p_, v);
        }();
        if (ec != std::errc() || end != p_) return false;
        out = J(v);
        return true;
    }

    // After the opening quote: the bytes up to the closing one, escapes decoded, UTF-8 checked as
    // the parser checks it (no control byte, no overlong or surrogate form, nothing past U+10FFFF).
    bool string(string_t& s) {
        ++p_;
        const char* run = p_;
        for (;;) {
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                s.append(run, p_);
                ++p_;
                return true;
            }
            if (c == '\\') {
                s.append(run, p_);
                if (!escape(s)) return false;
                run = p_;
            } else if (c < 0x20) {
                return false;
            } else if (c < 0x80) {
                ++p_;
            } else {
                const std::size_t n = utf8Length();
                if (n == 0) return false;
                p_ += n;
            }
        }
    }

    // The length of the well-formed UTF-8 sequence at p_, 0 if it is not one.
    std::size_t utf8Length() const {
        const auto byte = [this](std::size_t i) { return static_cast<unsigned char>(p_[i]); };
        const auto left = static_cast<std::size_t>(end_ - p_);
        const auto in = [](unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; };
        const unsigned char c = byte(0);
        if (in(c, 0xC2, 0xDF)) return left >= 2 && in(byte(1), 0x80, 0xBF) ? 2 : 0;
        if (in(c, 0xE0, 0xEF)) {
            const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
            return left >= 3 && in(byte(1), lo, hi) && in(byte(2), 0x80, 0xBF) ? 3 : 0;
        }
        if (in(c, 0xF0, 0xF4)) {
            const unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
            return left >= 4 && in(byte(1), lo, hi) && in(byte(2), 0x80, 0xBF) && in(byte(3), 0x80, 0xBF) ? 4 : 0;
        }
        return 0;
    }

    bool escape(string_t& s) {
        ++p_;
        if (p_ == end_) return false;
        const char c = *p_++;
        switch (c) {
            case '"': s += '"'; return true;
            case '\\': s += '\\'; return true;
            case '/': s += '/'; return true;
            case 'b': s += '\b'; return true;
            case 'f': s += '\f'; return true;
            case 'n': s += '\n'; return true;
            case 'r': s += '\r'; return true;
            case 't': s += '\t'; return true;
            case 'u': break;
            default: return false;
        }
        std::uint32_t code = 0;
        if (!hex4(code)) return false;
        if (code >= 0xDC00 && code <= 0xDFFF) return false;  // a low surrogate must follow a high one
        if (code >= 0xD800 && code <= 0xDBFF) {
            std::uint32_t low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        const auto put = [&s](std::uint32_t b) { s += static_cast<char>(b); };
        if (code < 0x80) {
            put(code);
        } else if (code < 0x800) {
            put(0xC0 | (code >> 6));
            put(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            put(0xE0 | (code >> 12));
            put(0x80 | ((code >> 6) & 0x3F));
            put(0x80 | (code & 0x3F));
        } else {
            put(0xF0 | (code >> 18));
            put(0x80 | ((code >> 12) & 0x3F));
            put(0x80 | ((code >> 6) & 0x3F));
            put(0x80 | (code & 0x3F));
        }
        return true;
    }

    bool hex4(std::uint32_t& code) {
        if (end_ - p_ < 4) return false;
        for (int i = 0; i < 4; ++i) {
            const char h = *p_++;
            const int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
            if (d < 0) return false;
            code = code * 16 + static_cast<std::uint32_t>(d);
        }
        return true;
    }

    const char* p_;
    const char* end_;
    int maxDepth_;
};

template <class J>
std::optional<J> parseCapped(std::string_view text, const JsonLimits& limits, JsonError& error) {
    if (text.size() > limits.maxBytes) {
        error.message = "larger than " + std::to_string(limits.maxBytes) + " bytes";
        return std::nullopt;
    }
    // The parser takes a NUL for the end of its input and would accept whatever follows; no JSON
    // text holds one (inside a string it must be escaped).
    if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        error.message = "a NUL byte at offset " + std::to_string(nul) + " (nothing may follow the document)";
        return std::nullopt;
    }
    J value;
    if (QuickReader<J>(text, limits.maxDepth).read(value)) return value;
    value = J();
    StrictBuilder<J> builder(value, limits.maxDepth);
    // strict: only whitespace may follow the document.
    if (!J::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, /*strict=*/true)) {
        error.message = builder.message().empty() ? "not valid JSON" : builder.message();
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<json> parseJson(std::string_view text, const JsonLimits& limits, JsonError& error) {
    return parseCapped<json>(text, limits, error);
}

std::optional<ordered_json> parseOrderedJson(std::string_view text, const JsonLimits& limits, JsonError& error) {
    return parseCapped<ordered_json>(text, limits, error);
}

}  // namespace bg
