#pragma once
#include <atomic>
#include <cstdint>

namespace bg::bench {
// Every call of the global operator new in this program adds one.
extern std::atomic<std::uint64_t> allocationCount;
inline std::uint64_t allocations() { return allocationCount.load(std::memory_order_relaxed); }
}  // namespace bg::bench
