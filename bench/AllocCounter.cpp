// Counts heap allocations made by the whole benchmark program, so benchmarks can report
// allocations per frame or per start. Replacing the global operator new is the only way to see
// allocations made inside libraries too.
#include "AllocCounter.h"

#include <cstdlib>
#include <new>

namespace bg::bench {
std::atomic<std::uint64_t> allocationCount{0};
}

void* operator new(std::size_t size) {
    bg::bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    bg::bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
