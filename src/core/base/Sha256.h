#pragma once
// SHA-256 digests through OpenSSL's EVP interface.
#include <string>
#include <string_view>

namespace bg {

// The SHA-256 of `bytes` as 64 lower-case hexadecimal digits: the 32 digest bytes in order, two
// digits each, no separators. Throws std::runtime_error only if libcrypto itself fails (out of
// memory), which a fault boundary then logs.
std::string sha256Hex(std::string_view bytes);

}  // namespace bg
