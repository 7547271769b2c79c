#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/base/StdCompat.h"

namespace bg {
namespace {

template <class T>
std::string printed(T value, bool own) {
    char buffer[64];
    auto result = own ? ownToChars(buffer, buffer + sizeof buffer, value) : std::to_chars(buffer, buffer + sizeof buffer, value);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : "error";
}

// The web's spelling of a float is the standard library's, for the values scripts and panels
// print and for a sweep of random bit patterns.
TEST(StdCompat, OwnToCharsPrintsAsTheStandardLibrary) {
    const double doubles[] = {0.0, -0.0, 1.0, -1.5, 0.1, 100.0, 1e15, 1e16, 123456789.0, 1e-5, 0.0001, 5e-324,
                              std::numeric_limits<double>::max(), 1.0 / 3.0, 2.5e-7, 1e21, 4.35,
                              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double d : doubles) EXPECT_EQ(printed(d, true), printed(d, false)) << printed(d, false);
    const float floats[] = {0.0f, 0.1f, 0.3f, 1e10f, 16777216.0f, 1.17549435e-38f, 3.4028235e38f, 0.007f, -2.75f};
    for (float f : floats) EXPECT_EQ(printed(f, true), printed(f, false)) << printed(f, false);

    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        const std::uint32_t small = static_cast<std::uint32_t>(bits);
        float f;
        std::memcpy(&f, &small, sizeof f);
        if (d == d) {
            ASSERT_EQ(printed(d, true), printed(d, false));
        }
        if (f == f) {
            ASSERT_EQ(printed(f, true), printed(f, false));
        }
    }
}

// Reading: the same value, the same stopping point and the same verdict as std::from_chars.
TEST(StdCompat, OwnFromCharsReadsAsTheStandardLibrary) {
    const char* texts[] = {"0", "-0", "1.5", "-2.25e3", "1e400", "-1e400", "1e-400", "inf", "-infinity", "nan",
                           "12abc", ".5", "5.", "", "-", "+1", " 1", "0x10", "-0x10", "1e", "1e+", "e5", "--1",
                           "3.4028236e38", "0.1f", "123456789012345678901234567890"};
    for (const char* text : texts) {
        const char* end = text + std::strlen(text);
        double ownD = 42, stdD = 42;
        auto own = ownFromChars(text, end, ownD);
        auto ref = std::from_chars(text, end, stdD);
        EXPECT_EQ(own.ec, ref.ec) << '"' << text << '"';
        EXPECT_EQ(own.ptr - text, ref.ptr - text) << '"' << text << '"';
        if (ref.ec == std::errc() && stdD == stdD) {
            EXPECT_EQ(ownD, stdD) << '"' << text << '"';
        }
        float ownF = 42, stdF = 42;
        auto ownf = ownFromChars(text, end, ownF);
        auto reff = std::from_chars(text, end, stdF);
        EXPECT_EQ(ownf.ec, reff.ec) << '"' << text << "\" as float";
        EXPECT_EQ(ownf.ptr - text, reff.ptr - text) << '"' << text << "\" as float";
        if (reff.ec == std::errc() && stdF == stdF) {
            EXPECT_EQ(ownF, stdF) << '"' << text << "\" as float";
        }
    }
}

}  // namespace
}  // namespace bg
