// Every CBC decryption path against a one-block reference: the paths must
// give the same bytes for every key, length and split of a message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "cbc.h"
#include "cbc_decrypt_paths.h"
#include "cbc_encrypt_messages_paths.h"
#include "cpu_features.h"
#include "rc2.h"
#include "rc2_vectors.h"
#include "test_support.h"

namespace {

bool EveryProcessor()
{
    return true;
}

struct NamedPath {
    const char* name;
    CbcDecryptPath (*get)();
    bool (*processorRunsIt)();
};

const NamedPath kPaths[] = {
    {"two blocks", CbcDecryptTwoBlocksPath, EveryProcessor},
    {"SIMD lanes", CbcDecryptSimdLanesPath, ProcessorRunsAvx2},
    {"AVX-512 lanes", CbcDecryptAvx512LanesPath, ProcessorRunsAvx512},
};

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

// CBC as its definition reads, one block after the other.
void ReferenceDecrypt(const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data, std::size_t blocks)
{
    for (std::size_t block = 0; block < blocks; ++block, data += kCipherBlock) {
        std::uint8_t cipherBlock[kCipherBlock];
        std::memcpy(cipherBlock, data, kCipherBlock);
        Rc2DecryptBlock(schedule, data, data);
        for (std::size_t i = 0; i < kCipherBlock; ++i) data[i] ^= chain.value[i];
        std::memcpy(chain.value, cipherBlock, kCipherBlock);
    }
}

// Runs check on every path the processor runs. A path may be missing only
// where the processor lacks what it needs.
template <typename Check> void ForEveryPath(Check&& check)
{
    for (const NamedPath& path : kPaths) {
        const CbcDecryptPath decrypt = path.get();
        EXPECT_EQ(decrypt != nullptr, path.processorRunsIt()) << "the " << path.name << " path";
        if (decrypt == nullptr) {
            ::testing::Test::RecordProperty("path_not_run", path.name);
            continue;
        }
        SCOPED_TRACE(path.name);
        check(decrypt);
    }
}

// Lengths around every boundary of the paths: pairs, groups of 16 and 32,
// every fill of windows of up to four groups of 32, two windows and more,
// and the 125 blocks of a file chunk.
std::vector<std::size_t> BlockCounts()
{
    std::vector<std::size_t> counts;
    for (std::size_t blocks = 0; blocks <= 140; ++blocks) counts.push_back(blocks);
    for (std::size_t blocks : {191u, 192u, 193u, 255u, 256u, 257u, 385u, 1000u}) counts.push_back(blocks);
    return counts;
}

TEST(CipherPaths, DecryptLikeTheReferenceForRandomKeysAndEveryLength)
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
        ReferenceDecrypt(schedule, expectedChain, Bytes(expected), blocks);

        ForEveryPath([&](CbcDecryptPath decrypt) {
            std::string plain = cipher;
            CbcChain chain = start;
            decrypt(schedule, chain, Bytes(plain), blocks);
            EXPECT_EQ(ToHex(plain), ToHex(expected)) << blocks << " blocks";
            EXPECT_EQ(ToHex(std::string(reinterpret_cast<char*>(chain.value), 8)),
                ToHex(std::string(reinterpret_cast<char*>(expectedChain.value), 8)))
                << blocks << " blocks";
        });
    }
}

TEST(CipherPaths, DecryptAMessageInChunksAsInOneCall)
{
    const Rc2Schedule schedule = ScheduleFor(RandomBytes(16, 7), 40);
    const std::size_t blocks = 300;
    std::string message = RandomBytes(8 * blocks, 8);
    CbcChain encryptChain {};
    CbcEncrypt(schedule, encryptChain, Bytes(message), blocks);
    const std::string cipher = message;
    const std::string plain = RandomBytes(8 * blocks, 8);

    std::mt19937 generator(9);
    ForEveryPath([&](CbcDecryptPath decrypt) {
        for (int trial = 0; trial < 20; ++trial) {
            std::string chunked = cipher;
            CbcChain chain {};
            std::size_t done = 0;
            while (done < blocks) {
                const std::size_t chunk = std::min<std::size_t>(blocks - done, generator() % 70);
                decrypt(schedule, chain, Bytes(chunked) + 8 * done, chunk);
                done += chunk;
            }
            EXPECT_TRUE(chunked == plain) << "trial " << trial;
        }
    });
}

// The vector's ciphertext in every block: with a zero chaining value the
// first block decrypts to the plaintext, every later one to the plaintext
// XOR the ciphertext, in whichever lane it lands.
TEST(CipherPaths, DecryptTheRfcVectorsInEveryLane)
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

        ForEveryPath([&](CbcDecryptPath decrypt) {
            std::string plain = cipher;
            CbcChain chain {};
            decrypt(schedule, chain, Bytes(plain), kBlocks);
            EXPECT_EQ(ToHex(plain), ToHex(expected));
        });
    }
}

} // namespace

namespace {

struct NamedEncryptPath {
    const char* name;
    CbcEncryptMessagesPath (*get)();
    bool (*processorRunsIt)();
};

const NamedEncryptPath kEncryptPaths[] = {
    {"one by one", CbcEncryptMessagesOneByOnePath, EveryProcessor},
    {"AVX2 lanes", CbcEncryptMessagesAvx2LanesPath, ProcessorRunsAvx2},
    {"AVX-512 lanes", CbcEncryptMessagesAvx512LanesPath, ProcessorRunsAvx512},
};

// CBC as its definition reads, from a zero chaining value.
void ReferenceEncrypt(const Rc2Schedule& schedule, std::uint8_t* data, std::size_t blocks)
{
    std::uint8_t chaining[kCipherBlock] = {};
    for (std::size_t block = 0; block < blocks; ++block, data += kCipherBlock) {
        for (std::size_t i = 0; i < kCipherBlock; ++i) data[i] ^= chaining[i];
        Rc2EncryptBlock(schedule, data, data);
        std::memcpy(chaining, data, kCipherBlock);
    }
}

// Every count of messages up to past two windows of the widest lanes, so
// that each path meets every fill of its last window, with messages of
// every length from one block to the most, mixed.
TEST(CipherPaths, EncryptMessagesLikeTheReferenceForEveryCountAndLength)
{
    std::mt19937 generator(20269);
    constexpr std::size_t kWidestWindow = 4 * 32; // four groups of 32 AVX-512 lanes
    for (std::size_t count = 0; count <= 2 * kWidestWindow + 4; ++count) {
        const Rc2Schedule schedule = ScheduleFor(
            RandomBytes(1 + generator() % 128, generator()), count % 3 == 0 ? 40 : 1 + generator() % 1024);
        std::vector<std::string> plain(count);
        std::vector<std::size_t> blocks(count);
        for (std::size_t i = 0; i < count; ++i) {
            // Now and then a batch of equal lengths, as full pieces make.
            blocks[i] = count % 5 == 0 ? kMostMessageBlocks - 1 : 1 + generator() % kMostMessageBlocks;
            plain[i] = RandomBytes(kCipherBlock * blocks[i], generator());
        }
        std::vector<std::string> expected = plain;
        for (std::size_t i = 0; i < count; ++i) ReferenceEncrypt(schedule, Bytes(expected[i]), blocks[i]);

        for (const NamedEncryptPath& path : kEncryptPaths) {
            const CbcEncryptMessagesPath encrypt = path.get();
            ASSERT_EQ(encrypt != nullptr, path.processorRunsIt()) << path.name;
            if (encrypt == nullptr) {
                ::testing::Test::RecordProperty("path_not_run", path.name);
                continue;
            }
            std::vector<std::string> cipher = plain;
            std::vector<std::uint8_t*> messages;
            for (std::string& message : cipher) messages.push_back(Bytes(message));
            encrypt(schedule, messages.data(), blocks.data(), count);
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_EQ(ToHex(cipher[i]), ToHex(expected[i]))
                    << path.name << ": message " << i << " of " << count;
        }
    }
}

TEST(CipherPaths, PortablePathsSwitchLeavesOnlyThePortablePaths)
{
    const char* forced = std::getenv("CORVANEL_PORTABLE_PATHS");
    if (forced == nullptr || std::strcmp(forced, "1") != 0)
        GTEST_SKIP() << "runs with CORVANEL_PORTABLE_PATHS=1, as portable_paths.CipherPaths.*";
    EXPECT_FALSE(ProcessorRunsAvx2());
    EXPECT_FALSE(ProcessorRunsAvx512());
    for (const NamedPath& path : kPaths)
        EXPECT_EQ(path.get() == nullptr, path.get != CbcDecryptTwoBlocksPath) << path.name;
    for (const NamedEncryptPath& path : kEncryptPaths)
        EXPECT_EQ(path.get() == nullptr, path.get != CbcEncryptMessagesOneByOnePath) << path.name;
}

} // namespace
