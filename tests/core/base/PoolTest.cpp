#include <gtest/gtest.h>

#include <cstdint>

#include "core/base/Pool.h"

namespace bg {
namespace {

TEST(BlockPool, BlocksOfASizeAreAdjacentAndReusedLastInFirstOut) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the pool hands every block to the heap under AddressSanitizer";
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the pool hands every block to the heap under AddressSanitizer";
#endif
    BlockPool pool;
    auto* a = static_cast<unsigned char*>(pool.allocate(56));
    auto* b = static_cast<unsigned char*>(pool.allocate(64));  // same 64-byte class
    EXPECT_EQ(b - a, 64);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
    const std::size_t cached = pool.cachedBlocks();
    pool.release(a, 56);
    EXPECT_EQ(pool.cachedBlocks(), cached + 1);
    EXPECT_EQ(pool.allocate(60), a);

    // A class with no free block carves a new chunk; sizes past the largest class use the heap.
    void* big = pool.allocate(BlockPool::kGranule * BlockPool::kClasses + 1);
    EXPECT_EQ(pool.cachedBlocks(), cached);
    pool.release(big, BlockPool::kGranule * BlockPool::kClasses + 1);
    EXPECT_EQ(pool.cachedBlocks(), cached);
    pool.release(b, 64);
}

}  // namespace
}  // namespace bg
