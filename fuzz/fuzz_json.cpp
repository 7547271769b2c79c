// Every JSON text the game reads (scene, save and script files) goes through parseJson: it must read
// each text to the document the bare parser makes of it, refuse each one the bare parser refuses
// in the parser's own words, and refuse no other unless it repeats a key, nests past the cap or
// holds a NUL byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../tests/support/SameJson.h"
#include "core/base/Json.h"

namespace {

template <class J>
void check(std::string_view text, std::optional<J> (*parse)(std::string_view, const bg::JsonLimits&, bg::JsonError&)) {
    bg::JsonError error;
    const std::optional<J> ours = parse(text, {1 << 20, 64}, error);
    if (text.find('\0') != std::string_view::npos) {
        if (ours) std::abort();
        return;
    }
    J theirs;
    std::string refusal;
    try {
        theirs = J::parse(text);
    } catch (const std::exception& e) {
        refusal = e.what();
    }
    // A repeated key or nesting past the cap may be found before a fault further on.
    const bool strictRefusal = !ours && (error.message.find("duplicate key") != std::string::npos ||
                                         error.message.find("nested deeper") != std::string::npos);
    if (!refusal.empty()) {
        if (ours || (error.message != refusal && !strictRefusal)) std::abort();
    } else if (!ours) {
        if (!strictRefusal) std::abort();
    } else if (!bg::test::sameJson(*ours, theirs)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check<bg::json>(text, bg::parseJson);
    check<bg::ordered_json>(text, bg::parseOrderedJson);
    return 0;
}
