// What the encryptor writes the decryptor gives back, for plaintexts at and
// around the chunk's edges, fed and read in pieces of every awkward size; and
// the file has the layout the age v1 format gives it.
#include <gtest/gtest.h>

#include "memory_streams.h"
#include "seeded_bytes.h"

namespace {

std::size_t ChunksFor(std::size_t size)
{
    return std::max<std::size_t>(1, (size + kChunkSize - 1) / kChunkSize);
}

// Where the payload starts: after the MAC line.
std::size_t PayloadStart(const std::string& file)
{
    const std::size_t mac = file.find("\n--- ");
    return mac == std::string::npos ? std::string::npos : file.find('\n', mac + 1) + 1;
}

TEST(AgeRoundTrip, EverySizeAroundTheChunkEdgesComesBack)
{
    const std::size_t sizes[]
        = {0, 1, 999, 1000, kChunkSize - 1, kChunkSize, kChunkSize + 1, 2 * kChunkSize, 3'000'000};
    const std::size_t pieces[] = {1, 7, 4096, kChunkSize, kSealedChunkSize + 3, 1 << 22};
    std::uint32_t seed = 1;
    for (const std::size_t size : sizes) {
        const std::string plain = RandomBytes(size, seed++);
        for (const std::size_t piece : pieces) {
            // One byte at a time is slow for the largest: it adds nothing there.
            if (piece == 1 && size > 2 * kChunkSize) continue;
            const std::string file = AgeFileOf(plain, "a passphrase", kMinWorkFactor, piece);
            ASSERT_FALSE(file.empty()) << size;
            const std::size_t payload = PayloadStart(file);
            ASSERT_NE(payload, std::string::npos);
            EXPECT_EQ(file.size() - payload, kPayloadNonceSize + size + kAeadTagSize * ChunksFor(size))
                << size;
            const Decrypted back = DecryptAgeFile(file, "a passphrase", piece);
            EXPECT_EQ(back.result, AgeResult::kOk) << size << " in pieces of " << piece;
            EXPECT_TRUE(back.plain == plain) << size << " in pieces of " << piece;
        }
    }
}

TEST(AgeRoundTrip, HeaderHasTheVersionLineOneScryptStanzaAndTheMac)
{
    const std::string file = AgeFileOf("plain", "pw", 12);
    const std::string header = file.substr(0, PayloadStart(file));
    // Version line, "-> scrypt" with a 22-character salt and the factor, a
    // 43-character body, "--- " and a 43-character MAC.
    ASSERT_EQ(header.size(), 22u + 36u + 44u + 48u) << header;
    EXPECT_EQ(header.substr(0, 22), "age-encryption.org/v1\n");
    EXPECT_EQ(header.substr(22, 10), "-> scrypt ");
    EXPECT_EQ(header.substr(22 + 32, 4), " 12\n");
    EXPECT_EQ(header.substr(22 + 36 + 44, 4), "--- ");
}

// The format's smallest factors too: scrypt's own state is then smaller than
// what OpenSSL adds to it, which the memory bound must leave room for.
TEST(AgeRoundTrip, TheSmallestWorkFactorsOpen)
{
    for (const int workFactor : {1, 2, 3, 9}) {
        const std::string file = AgeFileOf("plain", "pw", workFactor);
        ASSERT_FALSE(file.empty()) << workFactor;
        const Decrypted back = DecryptAgeFile(file, "pw");
        EXPECT_EQ(back.result, AgeResult::kOk) << workFactor << ": " << AgeResultWords(back.result);
        EXPECT_EQ(back.plain, "plain") << workFactor;
    }
}

TEST(AgeRoundTrip, EachFileHasItsOwnSaltNonceAndKey)
{
    const std::string plain(100, 'x');
    const std::string first = AgeFileOf(plain, "pw");
    const std::string second = AgeFileOf(plain, "pw");
    ASSERT_EQ(first.size(), second.size());
    const std::size_t payload = PayloadStart(first);
    EXPECT_NE(first.substr(22, 36), second.substr(22, 36)) << "the same salt twice";
    EXPECT_NE(first.substr(payload, kPayloadNonceSize), second.substr(payload, kPayloadNonceSize));
    EXPECT_NE(first.substr(payload + kPayloadNonceSize), second.substr(payload + kPayloadNonceSize));
}

TEST(AgeRoundTrip, PassphrasesOfAnyBytesWork)
{
    for (const std::string& passphrase :
        {std::string(), std::string("\xff\x00\n ", 4), std::string(300, 'p')}) {
        const Decrypted back = DecryptAgeFile(AgeFileOf("plain", passphrase), passphrase);
        EXPECT_EQ(back.result, AgeResult::kOk);
        EXPECT_EQ(back.plain, "plain");
    }
}

} // namespace
