#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/base/Random.h"

namespace bg {
namespace {

std::vector<std::uint64_t> draws(RandomGenerator& g, int n) {
    std::vector<std::uint64_t> out;
    for (int i = 0; i < n; ++i) out.push_back(g.next());
    return out;
}

TEST(Random, ASeedFixesTheWholeStream) {
    RandomGenerator a(42), b(42), c(43);
    EXPECT_EQ(draws(a, 16), draws(b, 16));
    EXPECT_NE(draws(a, 16), draws(c, 16));
    a.reseed(7);
    b.reseed(7);
    EXPECT_EQ(draws(a, 4), draws(b, 4));
}

TEST(Random, RangesStayInsideTheirBounds) {
    RandomGenerator g(3);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = g.range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
        float f = g.range(0.3f, 1.3f);
        ASSERT_GE(f, 0.3f);
        ASSERT_LE(f, 1.3f);
        float r = g.range(5.0f, 1.0f);  // reversed bounds
        ASSERT_GE(r, 1.0f);
        ASSERT_LE(r, 5.0f);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(g.range(4, 4), 4);
    EXPECT_EQ(g.range(4, -1), 4);
    int wide = g.range(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
}

TEST(Random, TheGameWideStreamRestartsOnSeed) {
    Random::seed(99);
    std::vector<float> first{Random::value(), Random::range(0.3f, 1.3f), static_cast<float>(Random::range(0, 100))};
    Random::seed(99);
    std::vector<float> again{Random::value(), Random::range(0.3f, 1.3f), static_cast<float>(Random::range(0, 100))};
    EXPECT_EQ(first, again);
    EXPECT_EQ(Random::currentSeed(), 99u);
    Random::seed(1);
}

}  // namespace
}  // namespace bg
