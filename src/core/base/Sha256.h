#pragma once
// SHA-256 digests: through OpenSSL's EVP interface natively; on the web, where libcrypto would
// add 1.4 MB of wasm for this one digest, through the game's own implementation (FIPS 180-4),
// which native tests hold to the same vectors and to OpenSSL's output.
#include <string>
#include <string_view>

namespace bg {

// The SHA-256 of `bytes` as 64 lower-case hexadecimal digits: the 32 digest bytes in order, two
// digits each, no separators. Throws std::runtime_error only if libcrypto itself fails (out of
// memory), which a fault boundary then logs.
std::string sha256Hex(std::string_view bytes);

// The same digest computed by the game's own code, without libcrypto.
std::string ownSha256Hex(std::string_view bytes);

}  // namespace bg
