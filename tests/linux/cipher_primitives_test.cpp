// Our provider's building blocks against their standards' own vectors.
#include <gtest/gtest.h>

#include "cbc.h"
#include "md5.h"
#include "rc2.h"
#include "rc2_vectors.h"
#include "test_support.h"

namespace {

// Hashes the message through two updates of one state, so the digest matches only if the state
// carries a partly filled block from one call to the next. The split may be 0 or the whole size,
// which makes one update empty, but must not exceed the size: the unsigned subtraction for the
// second length would wrap.
std::string Md5InPieces(const std::string& message, std::size_t split)
{
    Md5State state;
    Md5Start(state);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.data());
    Md5Update(state, bytes, split);
    Md5Update(state, bytes + split, message.size() - split);
    std::uint8_t digest[kMd5DigestSize];
    Md5Finish(state, digest);
    // The digest is raw bytes and may hold zeros, so the string is built with an explicit length.
    return ToHex(std::string(reinterpret_cast<char*>(digest), sizeof digest));
}

// RFC 1321, appendix A.5: message, digest.
const std::pair<std::string, std::string> kMd5Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
        "57edf4a22be3c955ac49da2e2107b67a"},
};

// The split runs up to and including the size, so the empty message still gets one pass, with two
// empty updates. The 80-byte message is the one longer than a 64-byte block, so its splits fall
// before, on and after a block edge.
TEST(Md5, MatchesTheRfcSuiteFedWholeAndSplitAtEveryOffset)
{
    for (const auto& [message, digest] : kMd5Suite)
        for (std::size_t split = 0; split <= message.size(); ++split)
            EXPECT_EQ(Md5InPieces(message, split), digest) << message << " split at " << split;
}

// Runs of 'a' on either side of where the padding's length moves into a
// block of its own (digests from `head -c N /dev/zero | tr '\0' a | md5sum`).
const std::pair<std::size_t, std::string> kMd5PaddingEdges[] = {
    {55, "ef1772b6dff9a122358552954ad0df65"},
    {56, "3b0c8ac703f828b04c6c197006d17218"},
    {57, "652b906d60af96844ebd21b674f35e93"},
    {63, "b06521f39153d618550606be297466d5"},
    {64, "014842d480b571495a4a0363793f7367"},
    {65, "c743a45e0d2e6a95cb859adae0248435"},
    {119, "8a7bd0732ed6a28ce75f6dabc90e1613"},
    {120, "5f61c0ccad4cac44c75ff505e1f1e537"},
};

// Padding takes at least 9 bytes, a marker and an 8-byte length: 55 + 9 = 64 still fits one block,
// while 56 needs a second; likewise 119 + 9 = 128 fills two and 120 needs a third.
TEST(Md5, PadsEveryLengthAroundTheBlockEdge)
{
    for (const auto& [length, digest] : kMd5PaddingEdges) {
        const std::string message(length, 'a');
        for (std::size_t split : {std::size_t(0), length / 2, length})
            EXPECT_EQ(Md5InPieces(message, split), digest) << length << " split at " << split;
    }
}

TEST(Rc2, EncryptsAndDecryptsTheRfcVectors)
{
    for (const Rc2Vector& vector : kRc2Vectors) {
        const std::string key = FromHex(vector.key);
        Rc2Schedule schedule;
        Rc2ExpandKey(
            schedule, reinterpret_cast<const std::uint8_t*>(key.data()), key.size(), vector.effectiveBits);
        const std::string plaintext = FromHex(vector.plaintext);
        std::uint8_t block[kCipherBlock];
        Rc2EncryptBlock(schedule, reinterpret_cast<const std::uint8_t*>(plaintext.data()), block);
        EXPECT_EQ(ToHex(std::string(reinterpret_cast<char*>(block), 8)), vector.ciphertext) << vector.key;
        // Decrypts in place, so this also checks that input and output may be the same block.
        Rc2DecryptBlock(schedule, block, block);
        EXPECT_EQ(ToHex(std::string(reinterpret_cast<char*>(block), 8)), vector.plaintext) << vector.key;
    }
}

TEST(Cbc, ChainsAcrossCallsAsInOne)
{
    Rc2Schedule schedule;
    const std::string key = RandomBytes(16, 1);
    Rc2ExpandKey(schedule, reinterpret_cast<const std::uint8_t*>(key.data()), key.size(), 40);
    const std::string message = RandomBytes(8 * 40, 2);

    std::string whole = message;
    CbcChain chain {};
    CbcEncrypt(schedule, chain, reinterpret_cast<std::uint8_t*>(whole.data()), 40);

    // Uneven splits of the 40 blocks: 1 + 39, 7 + 33 and 39 + 1. The second call matches the whole
    // run only if pieceChain brings over the last ciphertext block of the first.
    for (std::size_t splitBlocks : {1u, 7u, 39u}) {
        std::string pieces = message;
        CbcChain pieceChain {};
        auto* bytes = reinterpret_cast<std::uint8_t*>(pieces.data());
        CbcEncrypt(schedule, pieceChain, bytes, splitBlocks);
        CbcEncrypt(schedule, pieceChain, bytes + 8 * splitBlocks, 40 - splitBlocks);
        EXPECT_EQ(pieces, whole) << splitBlocks;

        // Decryption must start again from the zero chain the message was encrypted with;
        // pieceChain has moved on to the last ciphertext block.
        CbcChain decryptChain {};
        CbcDecrypt(schedule, decryptChain, bytes, splitBlocks);
        CbcDecrypt(schedule, decryptChain, bytes + 8 * splitBlocks, 40 - splitBlocks);
        EXPECT_EQ(pieces, message) << splitBlocks;
    }
}

} // namespace
