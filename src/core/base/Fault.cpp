#include "core/base/Fault.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>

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

namespace {

// The live tallies, newest last; one lock for them and their counts (faults may arrive from
// worker threads).
std::mutex& tallyMutex() {
    static std::mutex m;
    return m;
}
std::vector<FaultTally*>& tallies() {
    static std::vector<FaultTally*> t;
    return t;
}

}  // namespace

struct FaultTally::Place {
    std::string line;
    long long repeats = 0;      // since the last line logged for it
    long long firstRepeat = 0;  // frame of the first of those
    long long lastRepeat = 0;
    long long reportedAt = 0;   // frame of the last line logged for it
};

FaultTally::FaultTally() {
    std::lock_guard lock(tallyMutex());
    tallies().push_back(this);
}

FaultTally::~FaultTally() {
    report();
    std::lock_guard lock(tallyMutex());
    std::erase(tallies(), this);
}

void FaultTally::reportLocked(std::size_t at) {
    Place& p = places_[at];
    if (p.repeats == 0) return;
    Log::error(p.line + " (" + std::to_string(p.repeats) + (p.repeats == 1 ? " more time" : " more times") + ", " +
               (p.firstRepeat == p.lastRepeat ? "frame " + std::to_string(p.firstRepeat)
                                              : "frames " + std::to_string(p.firstRepeat) + " to " + std::to_string(p.lastRepeat)) +
               ")");
    p.repeats = 0;
    p.reportedAt = Log::frame();
}

void FaultTally::report() {
    std::lock_guard lock(tallyMutex());
    for (std::size_t i = 0; i < places_.size(); ++i) reportLocked(i);
}

void FaultTally::note(std::string line) {
    auto it = std::lower_bound(index_.begin(), index_.end(), line,
                               [](const auto& entry, const std::string& l) { return entry.first < l; });
    const long long frame = Log::frame();
    if (it == index_.end() || it->first != line) {
        if (places_.size() < kMostPlaces) {
            index_.insert(it, {line, places_.size()});
            places_.push_back({line, 0, 0, 0, frame});
        }
        Log::error(line);
        return;
    }
    Place& p = places_[it->second];
    if (p.repeats++ == 0) p.firstRepeat = frame;
    p.lastRepeat = frame;
    if (frame - p.reportedAt >= kReportFrames) reportLocked(it->second);
}

void logFault(std::string_view where, std::string_view what) {
    std::string line = "Fault in ";
    line += where;
    line += ": ";
    line += what;
    std::lock_guard lock(tallyMutex());
    if (tallies().empty()) Log::error(line);
    else tallies().back()->note(std::move(line));
}

}  // namespace bg
