#pragma once
// Whether this build runs under AddressSanitizer: g++ defines __SANITIZE_ADDRESS__, clang answers
// __has_feature. One place for the test, so the pool and the tests that know about it agree.

namespace bg {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace bg
