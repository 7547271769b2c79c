// The analytics log is a file in the player's data folder, read back by `babygame report`: any
// bytes must split into lines and events without a crash, and the lines must not depend on how
// the bytes arrive (the reader streams a file in chunks).
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/AnalyticsLog.h"

namespace {

struct Line {
    std::size_t number;
    std::optional<std::string> text;
    bool operator==(const Line&) const = default;
};

std::vector<Line> split(std::string_view bytes, std::size_t chunk) {
    std::vector<Line> lines;
    bg::analytics_log::LineSplitter splitter([&](std::size_t number, std::optional<std::string_view> text) {
        lines.push_back({number, text ? std::optional<std::string>(std::string(*text)) : std::nullopt});
        if (text) (void)bg::analytics_log::eventOfLine(*text);
    });
    for (std::size_t at = 0; at < bytes.size(); at += chunk) splitter.feed(bytes.substr(at, chunk));
    splitter.finish();
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the chunk size, the rest is the file.
    const std::size_t chunk = std::size_t{data[0]} + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (split(bytes, chunk) != split(bytes, bytes.size() + 1)) std::abort();
    return 0;
}
