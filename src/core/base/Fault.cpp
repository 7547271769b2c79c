#include "core/base/Fault.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>

#include "core/base/Log.h"

namespace bg {
namespace {
std::string demangle(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : mangled;
}
}  // namespace

void raiseFault(std::string message) { throw Fault(std::move(message)); }

std::string demangledName(const std::type_info& type) {
    std::string out = demangle(type.name());
    if (out.rfind("bg::", 0) == 0) out.erase(0, 4);
    return out;
}

std::string currentFaultType() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type ? demangle(type->name()) : std::string("unknown exception");
}

bool currentFaultIsStandard() {
    try {
        throw;
    } catch (const std::exception&) {
        return true;
    } catch (...) {
        return false;
    }
}

std::string currentFaultMessage() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

void logFault(std::string_view where, std::string_view what) {
    std::string line = "Fault in ";
    line += where;
    line += ": ";
    line += what;
    Log::error(line);
}

}  // namespace bg
