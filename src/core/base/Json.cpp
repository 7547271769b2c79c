#include "core/base/Json.h"

#include <vector>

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
