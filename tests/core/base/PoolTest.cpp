#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/Pool.h"
#include "core/base/Sanitizers.h"

namespace bg {
namespace {

TEST(BlockPool, BlocksOfASizeAreAdjacentAndReusedLastInFirstOut) {
    if (kAddressSanitizer) GTEST_SKIP() << "the pool hands every block to the heap under AddressSanitizer";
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

// Blocks of one class made one after another, with other heap allocations in between, lie in a
// few long runs: the class's chunks grow, so a large population is not scattered over hundreds
// of small chunks.
TEST(BlockPool, ALargePopulationOfOneClassLiesInFewRuns) {
    if (kAddressSanitizer) GTEST_SKIP() << "the pool hands every block to the heap under AddressSanitizer";
    constexpr std::size_t kBlocks = 20000, kBytes = 64;
    BlockPool pool;
    std::vector<unsigned char*> blocks;
    std::vector<std::unique_ptr<char[]>> others;  // what a scene builds between two components
    for (std::size_t i = 0; i < kBlocks; ++i) {
        blocks.push_back(static_cast<unsigned char*>(pool.allocate(kBytes)));
        others.push_back(std::make_unique<char[]>(200));
    }
    std::size_t runs = 1;
    for (std::size_t i = 1; i < kBlocks; ++i)
        if (blocks[i] != blocks[i - 1] + kBytes) ++runs;
    // 16 KiB, 32 KiB, ... 1 MiB chunks hold 256, 512, ... blocks: 7 chunks cover 20,000.
    EXPECT_LE(runs, 8u);
    for (unsigned char* b : blocks) pool.release(b, kBytes);
    EXPECT_GE(pool.cachedBlocks(), kBlocks);
}

}  // namespace
}  // namespace bg
