// X25519 as each build's library gives it, against the known answers of
// RFC 7748 (section 6.1): the scalar's clamping and the little-endian
// u-coordinates are each library's to get right, and a round trip between
// two keys of one build would pass with both wrong the same way.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "age_primitives.h"

namespace {

struct Key {
    std::uint8_t bytes[kX25519KeySize];
};

Key FromHex(const std::string& hex)
{
    Key key {};
    for (std::size_t i = 0; i < kX25519KeySize; ++i)
        key.bytes[i] = std::uint8_t(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return key;
}

std::string Hex(const std::uint8_t* bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < kX25519KeySize; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0xf];
    }
    return hex;
}

const std::string kAliceSecret = "77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a";
const std::string kAliceShare = "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a";
const std::string kBobSecret = "5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb";
const std::string kBobShare = "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f";
const std::string kShared = "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742";

TEST(X25519Primitives, SharesAndTheSharedSecretAreRfc7748s)
{
    for (const auto& [secret, share] :
        {std::pair {kAliceSecret, kAliceShare}, std::pair {kBobSecret, kBobShare}}) {
        Key made {};
        ASSERT_TRUE(X25519PublicShare(FromHex(secret).bytes, made.bytes));
        EXPECT_EQ(Hex(made.bytes), share);
    }
    Key shared {};
    ASSERT_TRUE(X25519SharedSecret(FromHex(kAliceSecret).bytes, FromHex(kBobShare).bytes, shared.bytes));
    EXPECT_EQ(Hex(shared.bytes), kShared);
    ASSERT_TRUE(X25519SharedSecret(FromHex(kBobSecret).bytes, FromHex(kAliceShare).bytes, shared.bytes));
    EXPECT_EQ(Hex(shared.bytes), kShared);
}

// Points of low order give the all-zero secret, which would key the file
// with what anyone can compute: refused, and nothing left in the output.
TEST(X25519Primitives, ALowOrderPeerIsRefusedAndTheOutputWiped)
{
    const std::string lowOrderPoints[] = {
        std::string(64, '0'),
        "0100000000000000000000000000000000000000000000000000000000000000",
        "e0eb7a7c3b41b8ae1656e3faf19fc46ada098deb9c32b1fd866205165f49b800",
    };
    for (const std::string& point : lowOrderPoints) {
        Key shared {};
        shared.bytes[0] = 0xaa;
        EXPECT_FALSE(X25519SharedSecret(FromHex(kAliceSecret).bytes, FromHex(point).bytes, shared.bytes))
            << point;
        EXPECT_EQ(Hex(shared.bytes), std::string(64, '0')) << point;
    }
}

} // namespace
