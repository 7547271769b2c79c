#include "core/Json.h"

namespace bg {
namespace {

template <class J>
std::optional<J> parseCapped(std::string_view text, const JsonLimits& limits, JsonError& error) {
    if (text.size() > limits.maxBytes) {
        error.message = "larger than " + std::to_string(limits.maxBytes) + " bytes";
        return std::nullopt;
    }
    bool tooDeep = false;
    auto guard = [&](int depth, nlohmann::json::parse_event_t event, J&) {
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= limits.maxDepth) {
            tooDeep = true;
        }
        // Once too deep, keep nothing more, so the partial value stays shallow.
        return !tooDeep;
    };
    J value = J::parse(text.begin(), text.end(), guard, /*allow_exceptions=*/false);
    if (tooDeep) {
        error.message = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
        return std::nullopt;
    }
    if (value.is_discarded()) {
        // Parse again with exceptions for the parser's own message (position and reason).
        try {
            J again = J::parse(text.begin(), text.end(), guard);
            error.message = again.is_discarded() ? "not valid JSON" : "rejected while parsing";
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
