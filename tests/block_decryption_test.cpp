// File decryption by block against the read of one chunk at a time: the sink
// must receive the same chunks in the same order, and a failure must come
// with the same message after the same chunks, at sizes around the edges of
// the blocks and of the chunks, for the right password and a wrong one.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "block_decryption.h"
#include "corvanel_encrypt.h"
#include "file_endpoints.h"
#include "recording_sink.h"
#include "sink.h"
#include "status.h"
#include "stream_transfer.h"
#include "test_support.h"

namespace {

struct Outcome {
    bool succeeded;
    std::string message;
    std::vector<std::string> chunks;
};

using Transfer = bool (*)(Direction, KeyHandle, Source&, Sink&);

Outcome Decrypt(Transfer transfer, const std::string& path, const std::string& password)
{
    const ProviderKey key(password);
    const CallStatus status;
    std::FILE* source = std::fopen(FileSystemPath(path).string().c_str(), "rb");
    EXPECT_NE(source, nullptr);
    FileSource file(source);
    RecordingSink sink;
    const bool succeeded = transfer(Direction::Decrypt, key.key(), file, sink);
    std::fclose(source);
    return {succeeded, MessageText(status.Message()), sink.chunks};
}

void ExpectSameAsByChunk(const std::string& path, const std::string& password, const std::string& label)
{
    const Outcome byChunk = Decrypt(TransferByChunk, path, password);
    const Outcome byBlock = Decrypt(StreamTransfer, path, password);
    EXPECT_EQ(byBlock.succeeded, byChunk.succeeded) << label;
    EXPECT_EQ(byBlock.message, byChunk.message) << label;
    ASSERT_EQ(byBlock.chunks.size(), byChunk.chunks.size()) << label;
    for (std::size_t i = 0; i < byChunk.chunks.size(); ++i)
        ASSERT_TRUE(byBlock.chunks[i] == byChunk.chunks[i]) << label << ", chunk " << i;
}

// Ciphertext sizes on both sides of the edges of the first blocks; past the
// second edge the first of the two blocks is filled again. The last: a last
// block long enough that the provider shares its one call among threads.
std::vector<std::size_t> SizesAroundBlockEdges()
{
    std::vector<std::size_t> sizes;
    for (std::size_t edge : {kBlockBytes, 2 * kBlockBytes})
        for (long offset : {-1000L, -8L, 0L, 8L, 1000L}) sizes.push_back(std::size_t(long(edge) + offset));
    sizes.push_back(kBlockBytes + 1500 * 1000);
    return sizes;
}

TEST(BlockDecryption, HandsTheSinkWhatAChunkAtATimeDoesForTheRightPasswordAndAWrongOne)
{
    TempFolder folder;
    const ProviderKey key("right");
    std::uint32_t seed = 1;
    for (std::size_t cipherSize : SizesAroundBlockEdges()) {
        // 8 bytes less than the ciphertext: its padding makes the last block.
        const std::string plain = RandomBytes(cipherSize - 8, seed++);
        const std::string cipher = key.Encrypt(plain);
        ASSERT_EQ(cipher.size(), cipherSize);
        WriteFile(folder.Path("cipher"), cipher);
        const std::string size = std::to_string(cipherSize);
        ExpectSameAsByChunk(folder.Path("cipher"), "right", size + " bytes, right password");
        ExpectSameAsByChunk(folder.Path("cipher"), "wrong", size + " bytes, wrong password");
    }
}

TEST(BlockDecryption, FailsAsAChunkAtATimeDoesOnWhatNoEncryptionGives)
{
    TempFolder folder;
    struct Case {
        std::string label;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"a block and 1 byte", RandomBytes(kBlockBytes + 1, 40)},
        {"two blocks less 1 byte", RandomBytes(2 * kBlockBytes - 1, 41)},
        {"a block and 1007 bytes", RandomBytes(kBlockBytes + 1007, 42)},
    };
    for (const Case& c : cases) {
        WriteFile(folder.Path("cipher"), c.bytes);
        ExpectSameAsByChunk(folder.Path("cipher"), "password", c.label);
    }
    // A read error, where a folder opens as a stream (Linux): its first read
    // fails.
    if (std::FILE* probe = std::fopen(FileSystemPath(folder.path()).string().c_str(), "rb")) {
        std::fclose(probe);
        ExpectSameAsByChunk(folder.path(), "password", "a folder as the source");
    }
}

// The chunk of the plaintext that a decryption call returns, without the
// markers at its start, as cDecryptFileText keeps it.
std::string WithoutMarkersAtChunkStarts(const std::string& plain)
{
    std::string kept;
    for (std::size_t start = 0; start < plain.size(); start += kReadChunk) {
        std::size_t first = start;
        const std::size_t end = std::min(plain.size(), start + kReadChunk);
        while (first < end && std::uint8_t(plain[first]) == 0xA7) ++first;
        kept.append(plain, first, end - first);
    }
    return kept;
}

TEST(BlockDecryption, FileToTextDropsTheMarkersAtEveryChunkStartAndFileToFileGivesTheFileBack)
{
    TempFolder folder;
    std::string plain = RandomBytes(2 * kBlockBytes + 123456, 50, 1);
    for (std::size_t at : {std::size_t(0), kReadChunk, kBlockBytes - kReadChunk, kBlockBytes,
             kBlockBytes + 3 * kReadChunk, 2 * kBlockBytes, 2 * kBlockBytes + 500})
        plain.replace(at, 5, std::string(5, char(0xA7)));
    WriteFile(folder.Path("plain"), plain);
    char cipher[] = "cipher";
    const std::string cipherPath = folder.Path(cipher);
    std::vector<char> cipherName(cipherPath.begin(), cipherPath.end());
    cipherName.push_back(0);
    ASSERT_EQ(cEncryptFile(folder.Path("plain").c_str(), cipherName.data(), "password", 0, 0), 0)
        << LastMessage();

    std::string text(CORVANEL_DECRYPT_FILE_TEXT_CAPACITY(plain.size() + 8), '\0');
    ASSERT_EQ(cDecryptFileText(cipherPath.c_str(), text.data(), "password", 0, 0), 0) << LastMessage();
    EXPECT_TRUE(std::string(text.c_str()) == WithoutMarkersAtChunkStarts(plain));

    const std::string backPath = folder.Path("back");
    std::vector<char> backName(backPath.begin(), backPath.end());
    backName.push_back(0);
    ASSERT_EQ(cDecryptFile(cipherPath.c_str(), backName.data(), "password", 0, 0), 0) << LastMessage();
    EXPECT_TRUE(ReadFile(backPath) == plain);
}

} // namespace
