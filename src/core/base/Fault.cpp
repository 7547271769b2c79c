#include "core/base/Fault.h"

#include "core/base/Log.h"

namespace bg {

void raiseFault(std::string message) { throw Fault(std::move(message)); }

void logFault(std::string_view where, std::string_view what) {
    std::string line = "Fault in ";
    line += where;
    line += ": ";
    line += what;
    Log::error(line);
}

}  // namespace bg
