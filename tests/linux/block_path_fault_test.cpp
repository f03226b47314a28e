// The contracts of file decryption past the 2 MB of a block, where the
// provider's calls are made a block at a time on a thread of the call's own:
// a provider failure there, a count it should never give, and a read that
// fails in the middle of the file each fail the call with their one message
// and leave an existing destination as it was; and the two blocks, which
// held plaintext, are zero once the decryption returns, whatever its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "block_decryption.h"
#include "corvanel_encrypt.h"
#include "file_endpoints.h"
#include "messages.h"
#include "provider_seam.h"
#include "recording_sink.h"
#include "sink.h"
#include "status.h"
#include "stream_transfer.h"
#include "test_support.h"

namespace {

constexpr const char* kPassword = "past the first block";
constexpr ErrorCode kInjectedCode = 0x80090020;
const std::string kOldDestination = "the destination before the call";

// 5 MB of letters: two whole blocks and a last one, whole as a text.
std::string Plain()
{
    std::string plain;
    for (std::size_t i = 0; i < 5 * 1000 * 1000 + 77; ++i) plain += char('a' + i % 26);
    return plain;
}

class BlockPathFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearProviderFault();
        WriteFile(folder_.Path("plain"), Plain());
        std::string cipher = folder_.Path("cipher");
        ASSERT_EQ(cEncryptFile(folder_.Path("plain").c_str(), cipher.data(), kPassword, 0, 0), 0);
    }
    void TearDown() override { ClearProviderFault(); }

    // Decrypts the ciphertext into an existing file, or into a text, with the
    // fault armed; expects the call to fail with message and to leave the
    // destination as it was, no temporary and no handle.
    void ExpectFailure(Export run, const std::wstring& message)
    {
        WriteFile(folder_.Path("destination"), kOldDestination);
        const std::vector<std::string> before = NamesIn(folder_.path());
        std::string destination = folder_.Path("destination");
        std::vector<char> text(CORVANEL_DECRYPT_FILE_TEXT_CAPACITY(Plain().size() + 8), 0);
        const std::int32_t result = run(folder_.Path("cipher").c_str(),
            run == cDecryptFile ? destination.data() : text.data(), kPassword, 0, 0);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(std::wstring(statusMessage), message);
        EXPECT_TRUE(ReadFile(folder_.Path("destination")) == kOldDestination);
        EXPECT_EQ(NamesIn(folder_.path()), before);
        EXPECT_EQ(OpenProviderHandles(), 0u);
    }

    TempFolder folder_;
};

TEST_F(BlockPathFaults, ProviderFailureInAnyBlockFailsTheCallWithTheDecryptionMessage)
{
    // The first two decryptions are of whole blocks; the third is of the
    // chunks before the last in the block where the file ends, the fourth of
    // that last chunk, final.
    const struct {
        unsigned skipped;
        std::wstring message;
    } cases[] = {
        {0, L"Error 80090020 during CryptDecrypt! 2000000 Bytes Required"},
        {1, L"Error 80090020 during CryptDecrypt! 2000000 Bytes Required"},
        {2, L"Error 80090020 during CryptDecrypt! 1000000 Bytes Required"},
        {3, L"Error 80090020 during CryptDecrypt! 80 Bytes Required"},
    };
    for (Export run : {cDecryptFile, cDecryptFileText}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                << (run == cDecryptFile ? "to a file" : "to a text") << ", decryption #" << c.skipped);
            FailProviderCall(ProviderCall::Decrypt, kInjectedCode, c.skipped);
            ExpectFailure(run, c.message);
        }
    }
}

TEST_F(BlockPathFaults, ShortCountFromADecryptionThatIsNotFinalIsRefused)
{
    // A block's call, and the call on the last block's chunks before its
    // last, each returning a block fewer than they were given.
    const struct {
        unsigned skipped;
        std::wstring message;
    } cases[] = {
        {0, L"Error 80090005 during CryptDecrypt! 1999992 Bytes Required"},
        {2, L"Error 80090005 during CryptDecrypt! 999992 Bytes Required"},
    };
    for (Export run : {cDecryptFile, cDecryptFileText}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                << (run == cDecryptFile ? "to a file" : "to a text") << ", decryption #" << c.skipped);
            ShortenProviderDecryption(c.skipped);
            ExpectFailure(run, c.message);
        }
    }
}

// A stream over bytes whose reads fail once readable bytes have been read,
// unless they are all of them.
class FailingSource {
public:
    FailingSource(std::string bytes, std::size_t readable)
        : bytes_(std::move(bytes))
        , readable_(readable)
    {
        const cookie_io_functions_t functions {Read, nullptr, nullptr, nullptr};
        stream_ = fopencookie(this, "rb", functions);
        EXPECT_NE(stream_, nullptr);
    }
    ~FailingSource() { std::fclose(stream_); }
    FailingSource(const FailingSource&) = delete;
    FailingSource& operator=(const FailingSource&) = delete;

    std::FILE* stream() const { return stream_; }

private:
    static ssize_t Read(void* cookie, char* into, std::size_t size)
    {
        auto& source = *static_cast<FailingSource*>(cookie);
        if (source.at_ == source.bytes_.size()) return 0;
        if (source.at_ == source.readable_) return -1;
        const std::size_t count = std::min(size, source.readable_ - source.at_);
        std::memcpy(into, source.bytes_.data() + source.at_, count);
        source.at_ += count;
        return ssize_t(count);
    }

    std::string bytes_;
    std::size_t readable_;
    std::size_t at_ = 0;
    std::FILE* stream_;
};

TEST(BlockPathReadError, FailsWithTheReadMessageAfterTheChunksAChunkAtATimeGives)
{
    const std::string cipher = ProviderKey(kPassword).Encrypt(RandomBytes(5 * 1000 * 1000, 60));
    for (const std::size_t readable : {std::size_t(1500), kBlockBytes - 1, kBlockBytes, kBlockBytes + 1,
             kBlockBytes + 2500, 2 * kBlockBytes + 8, cipher.size() - 1}) {
        SCOPED_TRACE(testing::Message() << "reads fail after " << readable << " bytes");
        std::vector<std::string> chunksOf[2];
        int path = 0;
        for (auto transfer : {TransferByChunk, StreamTransfer}) {
            // A key of its own: a failed message leaves a key's chain within it.
            const ProviderKey key(kPassword);
            const FailingSource source(cipher, readable);
            FileSource file(source.stream());
            RecordingSink sink;
            const CallStatus status;
            EXPECT_FALSE(transfer(Direction::Decrypt, key.key(), file, sink));
            EXPECT_EQ(std::wstring(status.Message()), kMessageReadingSource);
            chunksOf[path++] = sink.chunks;
        }
        // Every chunk whose bytes and byte of look-ahead could be read.
        EXPECT_GE(chunksOf[0].size() + 1, readable / kReadChunk);
        EXPECT_TRUE(chunksOf[1] == chunksOf[0])
            << "by block " << chunksOf[1].size() << " chunks, by chunk " << chunksOf[0].size();
    }
}

bool AllZero(const std::uint8_t* bytes, std::size_t size)
{
    return std::all_of(bytes, bytes + size, [](std::uint8_t b) { return b == 0; });
}

TEST(BlockPathWipe, TheBlocksAreZeroOnceTheDecryptionReturns)
{
    // Every case fills both blocks whole before it ends.
    const std::string plain = RandomBytes(5 * 1000 * 1000, 61);
    const std::string cipher = ProviderKey(kPassword).Encrypt(plain);
    enum class End { Success, WrongPassword, ProviderFailure, ReadError };
    for (const End end : {End::Success, End::WrongPassword, End::ProviderFailure, End::ReadError}) {
        SCOPED_TRACE(testing::Message() << "case " << int(end));
        const ProviderKey key(end == End::WrongPassword ? "wrong" : kPassword);
        if (end == End::ProviderFailure) FailProviderCall(ProviderCall::Decrypt, kInjectedCode, 1);
        const FailingSource source(cipher, end == End::ReadError ? 4500000 : cipher.size());
        DecryptionBlocks blocks;
        ASSERT_TRUE(blocks.Allocated());
        FileSource file(source.stream());
        RecordingSink sink;
        EXPECT_EQ(DecryptByBlock(key.key(), file, sink, blocks), end == End::Success);
        ClearProviderFault();
        if (end == End::Success) {
            std::string decrypted;
            for (const std::string& chunk : sink.chunks) decrypted += chunk;
            EXPECT_TRUE(decrypted == plain);
        }
        EXPECT_TRUE(AllZero(blocks.Block(0), kBlockBytes));
        EXPECT_TRUE(AllZero(blocks.Block(1), kBlockBytes));
    }
}

} // namespace
