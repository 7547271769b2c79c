#include "core/base/StdCompat.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace bg {
namespace {

template <class T>
T parse(const char* text, char** end) {
    if constexpr (std::is_same_v<T, float>) return std::strtof(text, end);
    else return std::strtod(text, end);
}

template <class T>
std::from_chars_result fromCharsOwn(const char* first, const char* last, T& value) {
    // strtod also takes leading space, '+' and "0x..."; from_chars takes none of them, and reads
    // "0x1" as the 0 before the x.
    std::string text(first, last);
    std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == digits || std::isspace(static_cast<unsigned char>(text[digits])) || text[digits] == '+' ||
        (text[digits] == '-'))
        return {first, std::errc::invalid_argument};
    if (text.size() > digits + 1 && text[digits] == '0' && (text[digits + 1] == 'x' || text[digits + 1] == 'X'))
        text.resize(digits + 1);
    char* end = nullptr;
    errno = 0;
    const T parsed = parse<T>(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
}

// The shortest digits that read back to `value`, then whichever of the fixed and the scientific
// spelling of them is shorter (fixed on a tie), as std::to_chars does.
template <class T>
std::to_chars_result toCharsOwn(char* first, char* last, T value) {
    char out[64];
    int length = 0;
    if (std::isnan(value)) {
        length = std::snprintf(out, sizeof out, "%s", std::signbit(value) ? "-nan" : "nan");
    } else if (std::isinf(value)) {
        length = std::snprintf(out, sizeof out, "%s", value < 0 ? "-inf" : "inf");
    } else if (value == 0) {
        length = std::snprintf(out, sizeof out, "%s", std::signbit(value) ? "-0" : "0");
    } else {
        const int most = std::is_same_v<T, float> ? 9 : 17;
        char scientific[64];
        int precision = 1;
        for (; precision < most; ++precision) {
            std::snprintf(scientific, sizeof scientific, "%.*e", precision - 1, double(value));
            if (parse<T>(scientific, nullptr) == value) break;
        }
        const int sciLength = std::snprintf(scientific, sizeof scientific, "%.*e", precision - 1, double(value));
        const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
        const int decimals = std::max(0, precision - 1 - exponent);
        char fixed[400];
        const int fixedLength = std::snprintf(fixed, sizeof fixed, "%.*f", decimals, double(value));
        if (fixedLength <= sciLength && fixedLength < int(sizeof out)) {
            length = std::snprintf(out, sizeof out, "%s", fixed);
        } else {
            length = std::snprintf(out, sizeof out, "%s", scientific);
        }
    }
    if (length > last - first) return {last, std::errc::value_too_large};
    for (int i = 0; i < length; ++i) first[i] = out[i];
    return {first + length, std::errc()};
}

// libc++ before 14 has no floating-point from_chars or to_chars.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
constexpr bool kStandardFloatChars = false;
#else
constexpr bool kStandardFloatChars = true;
#endif

template <class T>
std::from_chars_result fromCharsEither(const char* first, const char* last, T& value) {
    if constexpr (kStandardFloatChars) return std::from_chars(first, last, value);
    else return fromCharsOwn(first, last, value);
}

template <class T>
std::to_chars_result toCharsEither(char* first, char* last, T value) {
    if constexpr (kStandardFloatChars) return std::to_chars(first, last, value);
    else return toCharsOwn(first, last, value);
}

}  // namespace

std::from_chars_result ownFromChars(const char* first, const char* last, double& value) {
    return fromCharsOwn(first, last, value);
}
std::from_chars_result ownFromChars(const char* first, const char* last, float& value) {
    return fromCharsOwn(first, last, value);
}
std::to_chars_result ownToChars(char* first, char* last, double value) { return toCharsOwn(first, last, value); }
std::to_chars_result ownToChars(char* first, char* last, float value) { return toCharsOwn(first, last, value); }

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return fromCharsEither(first, last, value);
}
std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return fromCharsEither(first, last, value);
}
std::to_chars_result toChars(char* first, char* last, double value) { return toCharsEither(first, last, value); }
std::to_chars_result toChars(char* first, char* last, float value) { return toCharsEither(first, last, value); }

}  // namespace bg
