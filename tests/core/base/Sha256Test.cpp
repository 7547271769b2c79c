#include <gtest/gtest.h>

#include <string>

#include "core/base/Sha256.h"

namespace bg {
namespace {

struct Vector {
    std::string input;
    const char* digest;
};

// FIPS 180-4's examples and the one-million-'a' message, for both implementations.
TEST(Sha256, KnownVectors) {
    const Vector vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Vector& v : vectors) {
        EXPECT_EQ(sha256Hex(v.input), v.digest) << v.input.size() << " bytes";
        EXPECT_EQ(ownSha256Hex(v.input), v.digest) << v.input.size() << " bytes";
    }
}

// Every length across the padding's edges (55, 56, 63, 64 bytes and their neighbours, in one and
// several blocks), with every byte value, agrees with OpenSSL.
TEST(Sha256, OwnAgreesWithLibcryptoAtEveryLength) {
    std::string message;
    for (int length = 0; length <= 300; ++length) {
        EXPECT_EQ(ownSha256Hex(message), sha256Hex(message)) << length << " bytes";
        message.push_back(static_cast<char>((length * 131 + 7) & 0xff));
    }
}

}  // namespace
}  // namespace bg
