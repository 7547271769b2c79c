#pragma once
// Parsing untrusted JSON (save files, scene files, scripts): capped in size before parsing and in
// nesting depth while parsing, so no input can exhaust memory or overflow the stack of the
// (recursive) printer and destructor later.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace bg {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

struct JsonLimits {
    std::size_t maxBytes = 1 << 20;
    int maxDepth = 64;
};

struct JsonError {
    std::string message;  // e.g. "nested deeper than 64 levels", "larger than 1048576 bytes", parser text
};

// Stricter than the bare parser, since a lenient reading silently loses what a file says: a key
// that appears twice in one object, a NUL byte, and any text after the document (whitespace
// aside) are errors.
//
// A plain document is read in one direct pass; the parser reads again only what that pass leaves
// to it (errors, numbers out of range), so results and messages are the parser's.
//
// Returns the parsed value or sets `error` and returns nullopt.
std::optional<json> parseJson(std::string_view text, const JsonLimits& limits, JsonError& error);
std::optional<ordered_json> parseOrderedJson(std::string_view text, const JsonLimits& limits, JsonError& error);

}  // namespace bg
