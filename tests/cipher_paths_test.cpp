// Every CBC decryption path against the one-block reference: the fast paths
// must give the same bytes for every key, length and split of a message.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "cbc.h"
#include "cbc_decrypt_paths.h"
#include "cbc_path_seam.h"
#include "corvanel_encrypt.h"
#include "cpu_features.h"
#include "rc2.h"
#include "rc2_vectors.h"
#include "test_support.h"

namespace {

const DecryptPath kPaths[] = {DecryptPath::OneBlock, DecryptPath::TwoBlocks, DecryptPath::SimdLanes};

const char* Name(DecryptPath path)
{
    switch (path) {
    case DecryptPath::OneBlock:
        return "one block";
    case DecryptPath::TwoBlocks:
        return "two blocks";
    case DecryptPath::SimdLanes:
        return "SIMD lanes";
    }
    return "?";
}

std::uint8_t* Bytes(std::string& text)
{
    return reinterpret_cast<std::uint8_t*>(text.data());
}

Rc2Schedule ScheduleFor(const std::string& key, unsigned effectiveBits)
{
    Rc2Schedule schedule;
    Rc2ExpandKey(schedule, reinterpret_cast<const std::uint8_t*>(key.data()), key.size(), effectiveBits);
    return schedule;
}

// Each test runs every path the processor can run through CbcDecrypt itself
// (all of them on the processors we build on), and leaves the fastest one in
// place.
class CipherPaths : public ::testing::Test {
protected:
    void TearDown() override { UseFastestDecryptPath(); }

    template <typename Check> void ForEveryPath(Check&& check)
    {
        for (DecryptPath path : kPaths) {
            if (!ForceDecryptPath(path)) {
                // Only a processor without AVX2 may refuse a path; the others
                // still run there.
                EXPECT_FALSE(ProcessorRunsAvx2()) << "the " << Name(path) << " path was refused";
                RecordProperty("path_not_run", Name(path));
                continue;
            }
            SCOPED_TRACE(Name(path));
            check();
        }
    }
};

// Lengths around every boundary of the paths: pairs, groups of 16, windows
// of 32 and the 125 blocks of a file chunk.
std::vector<std::size_t> BlockCounts()
{
    std::vector<std::size_t> counts;
    for (std::size_t blocks = 0; blocks <= 70; ++blocks) counts.push_back(blocks);
    for (std::size_t blocks : {95u, 96u, 97u, 125u, 126u, 127u, 128u, 129u, 1000u}) counts.push_back(blocks);
    return counts;
}

TEST_F(CipherPaths, DecryptLikeTheReferenceForRandomKeysAndEveryLength)
{
    std::mt19937 generator(20268);
    for (std::size_t blocks : BlockCounts()) {
        const std::size_t keySize = 1 + generator() % 128;
        const unsigned effectiveBits = blocks % 3 == 0 ? 40 : 1 + generator() % 1024;
        const Rc2Schedule schedule
            = ScheduleFor(RandomBytes(keySize, std::uint32_t(generator())), effectiveBits);
        const std::string cipher = RandomBytes(8 * blocks, std::uint32_t(generator()));
        CbcChain start;
        const std::string startBytes = RandomBytes(8, std::uint32_t(generator()));
        std::copy(startBytes.begin(), startBytes.end(), start.value);

        std::string expected = cipher;
        CbcChain expectedChain = start;
        CbcDecryptOneBlock(schedule, expectedChain, Bytes(expected), blocks);

        ForEveryPath([&] {
            std::string plain = cipher;
            CbcChain chain = start;
            CbcDecrypt(schedule, chain, Bytes(plain), blocks);
            EXPECT_EQ(ToHex(plain), ToHex(expected)) << blocks << " blocks";
            EXPECT_EQ(ToHex(std::string(reinterpret_cast<char*>(chain.value), 8)),
                ToHex(std::string(reinterpret_cast<char*>(expectedChain.value), 8)))
                << blocks << " blocks";
        });
    }
}

TEST_F(CipherPaths, DecryptAMessageInChunksAsInOneCall)
{
    const Rc2Schedule schedule = ScheduleFor(RandomBytes(16, 7), 40);
    const std::size_t blocks = 300;
    std::string message = RandomBytes(8 * blocks, 8);
    CbcChain encryptChain {};
    CbcEncrypt(schedule, encryptChain, Bytes(message), blocks);
    const std::string cipher = message;
    const std::string plain = RandomBytes(8 * blocks, 8);

    std::mt19937 generator(9);
    ForEveryPath([&] {
        for (int trial = 0; trial < 20; ++trial) {
            std::string chunked = cipher;
            CbcChain chain {};
            std::size_t done = 0;
            while (done < blocks) {
                const std::size_t chunk = std::min<std::size_t>(blocks - done, generator() % 70);
                CbcDecrypt(schedule, chain, Bytes(chunked) + 8 * done, chunk);
                done += chunk;
            }
            EXPECT_TRUE(chunked == plain) << "trial " << trial;
        }
    });
}

// The vector's ciphertext in every block: with a zero chaining value the
// first block decrypts to the plaintext, every later one to the plaintext
// XOR the ciphertext, in whichever lane it lands.
TEST_F(CipherPaths, DecryptTheRfcVectorsInEveryLane)
{
    constexpr std::size_t kBlocks = 45;
    for (const Rc2Vector& vector : kRc2Vectors) {
        SCOPED_TRACE(vector.key);
        const Rc2Schedule schedule = ScheduleFor(FromHex(vector.key), vector.effectiveBits);
        const std::string block = FromHex(vector.ciphertext);
        const std::string plainBlock = FromHex(vector.plaintext);
        std::string cipher;
        for (std::size_t i = 0; i < kBlocks; ++i) cipher += block;
        std::string later = plainBlock;
        for (std::size_t i = 0; i < 8; ++i) later[i] = char(later[i] ^ block[i]);
        std::string expected = plainBlock;
        for (std::size_t i = 1; i < kBlocks; ++i) expected += later;

        ForEveryPath([&] {
            std::string plain = cipher;
            CbcChain chain {};
            CbcDecrypt(schedule, chain, Bytes(plain), kBlocks);
            EXPECT_EQ(ToHex(plain), ToHex(expected));
        });
    }
}

// The library as a whole on each path: files across several read chunks and
// texts whose pieces are 7-block windows.
TEST_F(CipherPaths, LibraryDecryptsFilesAndTextsAlikeOnEveryPath)
{
    TempFolder folder;
    const std::string plainFile = RandomBytes(5 * 1000 + 123, 31);
    WriteFile(folder.Path("plain"), plainFile);
    std::string cipherName = folder.Path("cipher");
    ASSERT_EQ(cEncryptFile(folder.Path("plain").c_str(), cipherName.data(), "pass", 0, 0), 0)
        << LastMessage();

    std::string plainText = RandomBytes(1000, 32);
    for (char& c : plainText) c = char('a' + static_cast<unsigned char>(c) % 26);
    std::string cipherText(CORVANEL_ENCRYPT_TEXT_CAPACITY(plainText.size()), '\0');
    ASSERT_EQ(cEncryptText(plainText.c_str(), cipherText.data(), "pass", 0, 0), 0) << LastMessage();
    cipherText.resize(std::strlen(cipherText.c_str()));

    ForEveryPath([&] {
        std::string backName = folder.Path("back");
        ASSERT_EQ(cDecryptFile(cipherName.c_str(), backName.data(), "pass", 0, 0), 0) << LastMessage();
        EXPECT_TRUE(ReadFile(backName) == plainFile);

        std::string backText(CORVANEL_DECRYPT_TEXT_CAPACITY(cipherText.size()), '\0');
        ASSERT_EQ(cDecryptText(cipherText.c_str(), backText.data(), "pass", 0, 0), 0) << LastMessage();
        EXPECT_EQ(std::string(backText.c_str()), plainText);
    });
}

} // namespace
