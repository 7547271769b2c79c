#pragma once
// Memory for large arrays that are reached at random: with a million routines, their records and
// coroutine frames span hundreds of megabytes, and on 4 KiB pages nearly every touch also misses
// the address translation cache. Such an array is placed on 2 MiB boundaries and marked for
// large pages where the system offers them (Linux transparent huge pages), so the translations
// of the whole array fit in that cache. Smaller arrays take the ordinary heap.
#include <cstddef>
#include <new>

namespace bg::large_arrays {

inline constexpr std::size_t kPageBytes = std::size_t{2} << 20;

// Memory for `bytes` on an `alignment` boundary (a power of two); from 2 MiB on, on large pages
// where offered, rounded up to whole pages (the room rounded up left unused). Released with the
// same size and alignment.
void* allocate(std::size_t bytes, std::size_t alignment);
void release(void* p, std::size_t bytes, std::size_t alignment) noexcept;

// For containers of large arrays: std::vector<T, Allocator<T>>.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(large_arrays::allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { large_arrays::release(p, n * sizeof(T), alignof(T)); }
    template <class U>
    friend bool operator==(const Allocator&, const Allocator<U>&) noexcept {
        return true;
    }
};

}  // namespace bg::large_arrays
