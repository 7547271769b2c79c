#include "core/base/Json.h"

namespace bg {
namespace {

// True if some array or object opens at depth `maxDepth` or below (the top-level value is at
// depth 0). A linear scan that skips strings: the parser's own depth callback costs time
// quadratic in the number of values.
bool nestsDeeperThan(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;  // the escaped character cannot end the string
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (depth >= maxDepth) return true;
                ++depth;
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return false;
}

template <class J>
std::optional<J> parseCapped(std::string_view text, const JsonLimits& limits, JsonError& error) {
    if (text.size() > limits.maxBytes) {
        error.message = "larger than " + std::to_string(limits.maxBytes) + " bytes";
        return std::nullopt;
    }
    if (nestsDeeperThan(text, limits.maxDepth)) {
        error.message = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
        return std::nullopt;
    }
    J value = J::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        // Parse again with exceptions for the parser's own message (position and reason).
        try {
            [[maybe_unused]] J again = J::parse(text.begin(), text.end());
            error.message = "not valid JSON";
        } catch (const nlohmann::json::exception& e) {
            error.message = e.what();
        }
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
