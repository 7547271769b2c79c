#include "core/base/Json.h"

#include <unordered_set>
#include <vector>

namespace bg {
namespace {

// Builds the document like nlohmann's own DOM builder, and refuses a key that an object already
// has (the parser would silently keep the last value and drop the first, unchecked) and any array
// or object opening at depth maxDepth or below (the top-level value is at depth 0), counted as the
// parser reports them, so nothing deeper is ever made (nlohmann's printer and destructor recurse).
template <class J>
class StrictBuilder {
public:
    using number_integer_t = typename J::number_integer_t;
    using number_unsigned_t = typename J::number_unsigned_t;
    using number_float_t = typename J::number_float_t;
    using string_t = typename J::string_t;
    using binary_t = typename J::binary_t;

    StrictBuilder(J& result, int maxDepth) : dom_(result, /*allow_exceptions=*/false), maxDepth_(maxDepth) {}

    bool null() { return value() && dom_.null(); }
    bool boolean(bool v) { return value() && dom_.boolean(v); }
    bool number_integer(number_integer_t v) { return value() && dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return value() && dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return value() && dom_.number_float(v, s); }
    bool string(string_t& v) { return value() && dom_.string(v); }
    bool binary(binary_t& v) { return value() && dom_.binary(v); }
    bool start_object(std::size_t n) {
        if (!value() || !open(true)) return false;
        return dom_.start_object(n);
    }
    bool key(string_t& k) {
        Frame& frame = frames_[depth_ - 1];
        if (!frame.fresh(k)) {
            message_ = "duplicate key \"" + k + "\" in the object at " + where();
            return false;
        }
        frame.key = k;
        return dom_.key(k);
    }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) {
        if (!value() || !open(false)) return false;
        return dom_.start_array(n);
    }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        message_ = e.what();
        return dom_.parse_error(position, token, e);
    }

    const std::string& message() const { return message_; }

private:
    // One open object or array. Frames are kept when closed, so the next one at that depth reuses
    // their storage: a document's thousands of small objects allocate nothing for their keys.
    struct Frame {
        bool isObject = false;
        std::vector<std::string> keys;  // a small object's keys, searched in order
        std::unordered_set<std::string> many;  // all of them, once there are more than kFewKeys
        std::string key;    // the member being read, in an object
        std::size_t index = 0;  // the next element's index, in an array

        static constexpr std::size_t kFewKeys = 16;
        bool fresh(const std::string& k) {
            if (!many.empty()) return many.insert(k).second;
            for (const std::string& seen : keys)
                if (seen == k) return false;
            keys.push_back(k);
            if (keys.size() > kFewKeys) many.insert(keys.begin(), keys.end());
            return true;
        }
    };

    // False past the depth cap: the document is refused before anything that deep is made.
    bool open(bool isObject) {
        if (depth_ >= static_cast<std::size_t>(maxDepth_)) {
            message_ = "nested deeper than " + std::to_string(maxDepth_) + " levels";
            return false;
        }
        if (depth_ == frames_.size()) frames_.emplace_back();
        Frame& frame = frames_[depth_++];
        frame.isObject = isObject;
        frame.keys.clear();
        if (!frame.many.empty()) frame.many.clear();
        frame.index = 0;
        return true;
    }

    // Counts the value about to be read in its array; always true.
    bool value() {
        if (depth_ > 0 && !frames_[depth_ - 1].isObject) ++frames_[depth_ - 1].index;
        return true;
    }

    // A JSON pointer to the innermost open object.
    std::string where() const {
        std::string path;
        for (std::size_t i = 0; i + 1 < depth_; ++i) {
            path += '/';
            path += frames_[i].isObject ? frames_[i].key : std::to_string(frames_[i].index - 1);
        }
        return path.empty() ? "/" : path;
    }

    nlohmann::detail::json_sax_dom_parser<J> dom_;
    std::vector<Frame> frames_;
    std::size_t depth_ = 0;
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
