// A desktop session file (`babygame play --events FILE`) is text a tester writes: any bytes must
// parse into steps or named errors, never crash, and every step kept must be one the session can
// run.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Play.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<bg::SessionStep> steps;
    std::ostringstream err;
    const bool ok = bg::parseSession(text, "session.events", steps, err);
    if (ok != err.str().empty()) std::abort();
    int lastFrame = 0;
    for (const bg::SessionStep& s : steps) {
        if (s.frame < 0 || s.line < 1) std::abort();
        // The session runs its steps as the frames go by: one kept out of order would never run.
        if (s.frame < lastFrame) std::abort();
        lastFrame = s.frame;
        const bool known = s.what == "click" || s.what == "press" || s.what == "release" || s.what == "move" ||
                           s.what == "key" || s.what == "keydown" || s.what == "keyup" || s.what == "pad" ||
                           s.what == "screenshot" || s.what == "quit";
        if (!known) std::abort();
    }
    return 0;
}
