#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/base/LargeArrays.h"

namespace bg {
namespace {

bool alignedTo(const void* p, std::size_t boundary) { return reinterpret_cast<std::uintptr_t>(p) % boundary == 0; }

// Small arrays come on the boundary their type asks for (an over-aligned record included); large
// ones on a large-page boundary, where the system has large pages. Each holds its whole length.
TEST(LargeArrays, EachArrayOnItsBoundaryAndWhole) {
    using large_arrays::kPageBytes;
    struct Case {
        std::size_t bytes, alignment;
    };
    const Case cases[] = {{1, 8}, {96, 32}, {5000, 64}, {kPageBytes - 1, 32}, {kPageBytes, 32}, {3 * kPageBytes + 5, 64}};
    for (const Case& c : cases) {
        void* p = large_arrays::allocate(c.bytes, c.alignment);
        EXPECT_TRUE(alignedTo(p, c.alignment)) << c.bytes;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
        EXPECT_TRUE(c.bytes < kPageBytes || alignedTo(p, kPageBytes)) << c.bytes;
#endif
        std::memset(p, 0x5a, c.bytes);
        EXPECT_EQ(static_cast<unsigned char*>(p)[c.bytes - 1], 0x5a);
        large_arrays::release(p, c.bytes, c.alignment);
    }
}

// A vector of over-aligned records keeps its boundary through every growth, small and large.
TEST(LargeArrays, VectorKeepsOverAlignedElementsAlignedAsItGrows) {
    struct alignas(32) Record {
        std::uint64_t a, b, c;
    };
    std::vector<Record, large_arrays::Allocator<Record>> records;
    const Record* last = nullptr;
    for (std::uint64_t i = 0; i < 200000; ++i) {
        records.push_back({i, i, i});
        if (records.data() != last) {
            ASSERT_TRUE(alignedTo(records.data(), 32)) << records.size();
            last = records.data();
        }
    }
    EXPECT_EQ(records[123456].b, 123456u);
}

}  // namespace
}  // namespace bg
