// Bech32 as age's keys use it. The valid and invalid strings are BIP 173's
// own test vectors (its "Test vectors" section), each with the length of
// its data; the keys are the example identity and recipient that the age
// v1 format's own text gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "age_keys.h"
#include "bech32.h"

namespace {

TEST(Bech32, BipValidStringsDecode)
{
    const struct {
        const char* text;
        const char* prefix;
        std::size_t size;
    } valid[] = {
        {"A12UEL5L", "a", 0},
        {"a12uel5l", "a", 0},
        {"an83characterlonghumanreadablepartthatcontainsthenumber1andtheexcludedcharactersbio1tt5tgs",
            "an83characterlonghumanreadablepartthatcontainsthenumber1andtheexcludedcharactersbio", 0},
        {"abcdef1qpzry9x8gf2tvdw0s3jn54khce6mua7lmqqqxw", "abcdef", 20},
        {"split1checkupstagehandshakeupstreamerranterredcaperred2y9e3w", "split", 30},
        {"?1ezyfcl", "?", 0},
    };
    for (const auto& each : valid) {
        std::string prefix;
        std::uint8_t bytes[32];
        EXPECT_TRUE(DecodeBech32(each.text, prefix, bytes, each.size)) << each.text;
        EXPECT_EQ(prefix, each.prefix) << each.text;
    }
    std::string prefix;
    std::uint8_t bytes[20];
    ASSERT_TRUE(DecodeBech32("abcdef1qpzry9x8gf2tvdw0s3jn54khce6mua7lmqqqxw", prefix, bytes, 20));
    EXPECT_EQ(bytes[0], 0x00) << "q p z r y are the groups 0 1 2 3 4";
    EXPECT_EQ(bytes[1], 0x44);
}

TEST(Bech32, BipInvalidStringsAndOtherLengthsAreRefused)
{
    const char* const invalid[] = {
        "\x20"
        "1nwldj5", // a character below the range
        "\x7f"
        "1axkwrx", // a character above it
        "pzry9x0s0muk", // no separator
        "1pzry9x0s0muk", // an empty prefix
        "x1b4n0q5v", // a character outside the alphabet
        "li1dgmt3", // too short a checksum
        "de1lg7wt\xff", // a character outside the alphabet
        "A1G7SGD8", // a checksum made over upper case
        "10a06t8", // an empty prefix
        "1qzzfhee", // an empty prefix
        "A12uEL5L", // mixed case
        "a12uel5m", // a changed checksum
    };
    for (const char* text : invalid) {
        std::string prefix;
        std::uint8_t bytes[32];
        EXPECT_FALSE(DecodeBech32(text, prefix, bytes, 0)) << text;
    }
    std::string prefix;
    std::uint8_t bytes[32];
    EXPECT_FALSE(DecodeBech32("abcdef1qpzry9x8gf2tvdw0s3jn54khce6mua7lmqqqxw", prefix, bytes, 19));
    EXPECT_FALSE(DecodeBech32("abcdef1qpzry9x8gf2tvdw0s3jn54khce6mua7lmqqqxw", prefix, bytes, 21));
}

TEST(Bech32, AgeKeysParseInTheirOwnCaseAndPrefixOnly)
{
    const std::string identity = "AGE-SECRET-KEY-1GFPYYSJZGFPYYSJZGFPYYSJZGFPYYSJZGFPYYSJZGFPYYSJZGFPQ4EGAEX";
    const std::string recipient = "age1zvkyg2lqzraa2lnjvqej32nkuu0ues2s82hzrye869xeexvn73equnujwj";
    X25519Identity parsed;
    ASSERT_TRUE(ParseIdentity(identity, parsed));
    for (const std::uint8_t byte : parsed.secret)
        EXPECT_EQ(byte, 0x42) << "the example's secret is 32 0x42 bytes";
    X25519Recipient point;
    EXPECT_TRUE(ParseRecipient(recipient, point));
    std::string lower = identity;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_FALSE(ParseIdentity(lower, parsed)) << "an identity is written in upper case";
    EXPECT_FALSE(ParseRecipient(identity, point)) << "an identity is no recipient";
    EXPECT_FALSE(ParseIdentity(recipient, parsed)) << "a recipient is no identity";
}

} // namespace
