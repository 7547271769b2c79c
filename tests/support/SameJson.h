#pragma once
// Whether two JSON documents are the same to the kind of each value, not only its value (an
// unsigned and a signed integer, or 0.0 and -0.0, compare equal as values), members in the same
// order. Used where one reader is checked against another.
#include <cmath>
#include <cstddef>

namespace bg::test {

template <class J>
bool sameJson(const J& a, const J& b) {
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if (i.key() != j.key() || !sameJson(*i, *j)) return false;
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!sameJson(a[i], b[i])) return false;
        return true;
    }
    if (a.is_number_float() && std::signbit(a.template get<double>()) != std::signbit(b.template get<double>()))
        return false;
    return a == b;
}

}  // namespace bg::test
