#include "core/base/LargeArrays.h"

#include <cstddef>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define BG_LARGE_PAGES 1
#endif

namespace bg::large_arrays {

namespace {

std::align_val_t smallAlignment(std::size_t alignment) {
    return std::align_val_t{alignment > alignof(std::max_align_t) ? alignment : alignof(std::max_align_t)};
}

}  // namespace

void* allocate(std::size_t bytes, std::size_t alignment) {
#ifdef BG_LARGE_PAGES
    if (bytes >= kPageBytes) {
        const std::size_t rounded = (bytes + kPageBytes - 1) / kPageBytes * kPageBytes;
        void* p = ::operator new(rounded, std::align_val_t{kPageBytes});
        // Before the first touch, so that the pages are large from the start. Only a hint: where
        // large pages are off or used up, this fails and the array takes small pages.
        (void)madvise(p, rounded, MADV_HUGEPAGE);
        return p;
    }
#endif
    return ::operator new(bytes, smallAlignment(alignment));
}

void release(void* p, std::size_t bytes, std::size_t alignment) noexcept {
    if (!p) return;
#ifdef BG_LARGE_PAGES
    if (bytes >= kPageBytes) {
        ::operator delete(p, std::align_val_t{kPageBytes});
        return;
    }
#endif
    (void)bytes;
    ::operator delete(p, smallAlignment(alignment));
}

}  // namespace bg::large_arrays
