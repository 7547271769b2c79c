#pragma once
// Parts of readable names for parametrised tests (CTest shows them; gtest allows letters, digits
// and underscores only): -7 is "Minus7", INT_MAX - 5 is "IntMaxLess5".
#include <climits>
#include <string>

namespace bg::test {

inline std::string numberName(long long v) {
    if (v == INT_MAX) return "IntMax";
    if (v == INT_MIN) return "IntMin";
    if (v < INT_MAX && v > INT_MAX - 1000) return "IntMaxLess" + std::to_string(INT_MAX - v);
    if (v > INT_MIN && v < INT_MIN + 1000) return "IntMinMore" + std::to_string(v - INT_MIN);
    return v < 0 ? "Minus" + std::to_string(-v) : std::to_string(v);
}

}  // namespace bg::test
