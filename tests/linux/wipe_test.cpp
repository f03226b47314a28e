// Secrets are gone once their use ends: what a released hash and key leave
// in the provider's tables, an MD5 state once finished, and the file
// streams' buffers once closed. Each check first sees the secret in place, so
// that it cannot pass by looking at the wrong bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "cipher_setup.h"
#include "md5.h"
#include "platform.h"
#include "provider_seam.h"
#include "test_support.h"
#include "working_buffers.h"

namespace {

bool AllZero(const void* bytes, std::size_t size)
{
    const auto* begin = static_cast<const unsigned char*>(bytes);
    return std::all_of(begin, begin + size, [](unsigned char b) { return b == 0; });
}

bool Holds(const char* bytes, std::size_t size, const std::string& secret)
{
    return std::search(bytes, bytes + size, secret.begin(), secret.end()) != bytes + size;
}

TEST(Wipe, ReleasedHashAndKeyLeaveOnlyZerosInTheProvider)
{
    CipherHandles handles;
    ASSERT_TRUE(AcquireCipher(handles, "a password to forget"));
    const ProviderEntryBytes hash = EntryBehind(handles.hash);
    const ProviderEntryBytes key = EntryBehind(handles.key);
    ASSERT_NE(hash.size, 0u);
    ASSERT_NE(key.size, 0u);
    EXPECT_FALSE(AllZero(hash.bytes, hash.size));
    EXPECT_FALSE(AllZero(key.bytes, key.size));

    ReleaseCipher(handles);
    EXPECT_TRUE(AllZero(hash.bytes, hash.size)) << "the hash entry keeps its digest";
    EXPECT_TRUE(AllZero(key.bytes, key.size)) << "the key entry keeps its schedule";
}

TEST(Wipe, ChunkBufferLeavesOnlyZerosBehind)
{
    alignas(ChunkBuffer) unsigned char storage[sizeof(ChunkBuffer)];
    auto* chunk = new (storage) ChunkBuffer;
    std::memset(chunk->bytes, 0x5a, sizeof chunk->bytes);
    ASSERT_FALSE(AllZero(storage, sizeof storage));
    chunk->~ChunkBuffer();
    EXPECT_TRUE(AllZero(storage, sizeof storage)) << "a transfer's chunk keeps its plaintext";
}

TEST(Wipe, FinishedMd5StateIsZero)
{
    Md5State state;
    Md5Start(state);
    const std::string secret = RandomBytes(100, 5);
    Md5Update(state, reinterpret_cast<const std::uint8_t*>(secret.data()), secret.size());
    EXPECT_FALSE(AllZero(&state, sizeof state));
    std::uint8_t digest[kMd5DigestSize];
    Md5Finish(state, digest);
    EXPECT_TRUE(AllZero(&state, sizeof state));
}

// The buffer glibc was handed for the stream, as its FILE shows it.
struct StreamBufferView {
    const char* bytes;
    std::size_t size;
};

StreamBufferView BufferOf(std::FILE* stream)
{
    return {stream->_IO_buf_base, std::size_t(stream->_IO_buf_end - stream->_IO_buf_base)};
}

TEST(Wipe, ClosedStreamsLeaveTheirBuffersZero)
{
    TempFolder folder;
    const std::string secret = RandomBytes(1000, 6, 1);

    std::FILE* writing = OpenStreamForWriting(folder.Path("written").c_str());
    ASSERT_NE(writing, nullptr);
    ASSERT_EQ(std::fwrite(secret.data(), 1, secret.size(), writing), secret.size());
    const StreamBufferView written = BufferOf(writing);
    ASSERT_TRUE(Holds(written.bytes, written.size, secret));
    ASSERT_TRUE(CloseStream(writing));
    EXPECT_TRUE(AllZero(written.bytes, written.size)) << "the written file's bytes stay in the buffer";
    EXPECT_EQ(ReadFile(folder.Path("written")), secret);

    std::FILE* reading = OpenStreamForReading(folder.Path("written").c_str());
    ASSERT_NE(reading, nullptr);
    char first[10];
    ASSERT_EQ(std::fread(first, 1, sizeof first, reading), sizeof first);
    const StreamBufferView read = BufferOf(reading);
    ASSERT_TRUE(Holds(read.bytes, read.size, secret));
    ASSERT_TRUE(CloseStream(reading));
    EXPECT_TRUE(AllZero(read.bytes, read.size)) << "the read file's bytes stay in the buffer";
}

} // namespace
