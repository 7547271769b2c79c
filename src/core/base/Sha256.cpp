#include "core/base/Sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace bg {
namespace {

// Fetched once: OpenSSL 3 looks the algorithm up in its provider tables on every implicit
// EVP_sha256() use, which costs more than hashing a save file.
const EVP_MD* sha256Algorithm() {
    static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}

}  // namespace

std::string sha256Hex(std::string_view bytes) {
    const EVP_MD* md = sha256Algorithm();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (md == nullptr || EVP_Digest(bytes.data(), bytes.size(), digest, &length, md, nullptr) != 1) {
        throw std::runtime_error("SHA-256 digest failed in libcrypto");
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(static_cast<std::size_t>(length) * 2, '0');
    for (unsigned int i = 0; i < length; ++i) {
        hex[2 * i] = kDigits[digest[i] >> 4];
        hex[2 * i + 1] = kDigits[digest[i] & 0x0f];
    }
    return hex;
}

}  // namespace bg
