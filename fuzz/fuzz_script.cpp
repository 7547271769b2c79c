// Play scripts are typed by hand: any text must parse to commands or to line errors.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/RunnerBasics.h"
#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bg::script::ParsedScript parsed = bg::script::parseScript(text);
    for (const auto& c : parsed.commands)
        if (const auto* call = std::any_cast<bg::basics::Call>(&c.args)) (void)bg::script::formatArg(call->arg);
    return 0;
}
