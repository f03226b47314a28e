#include "block_decryption.h"

#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include "messages.h"
#include "platform.h"
#include "status.h"
#include "working_buffers.h"

namespace {

// One chunk of a block through the cipher, as a read of it would have gone.
bool DecryptChunk(KeyHandle key, const std::uint8_t* chunk, std::size_t size, bool final, Sink& sink)
{
    std::memcpy(dataBuffer, chunk, size);
    ByteCount count = ByteCount(size);
    return RunCipher(Direction::Decrypt, key, final, count) && sink.Accept(dataBuffer, count);
}

// The block where the file ends: every chunk in turn, the last one final.
bool DecryptLastBlock(KeyHandle key, const std::uint8_t* block, std::size_t size, Sink& sink)
{
    const std::size_t chunks = size == 0 ? 1 : (size + kReadChunk - 1) / kReadChunk;
    for (std::size_t chunk = 0; chunk + 1 < chunks; ++chunk)
        if (!DecryptChunk(key, block + chunk * kReadChunk, kReadChunk, false, sink)) return false;
    const std::size_t lastStart = (chunks - 1) * kReadChunk;
    return DecryptChunk(key, block + lastStart, size - lastStart, true, sink);
}

// A read that failed after size bytes of the block: reading a chunk at a
// time would have gone on up to the chunk whose bytes, or the byte of
// look-ahead after them, could not be read.
bool DecryptUpToReadError(KeyHandle key, const std::uint8_t* block, std::size_t size, Sink& sink)
{
    const std::size_t chunks = size == 0 ? 0 : (size - 1) / kReadChunk;
    for (std::size_t chunk = 0; chunk < chunks; ++chunk)
        if (!DecryptChunk(key, block + chunk * kReadChunk, kReadChunk, false, sink)) return false;
    SetStatus(kMessageReadingSource);
    return false;
}

// What a read of a block found.
struct BlockRead {
    std::size_t size;
    bool failed;
    bool last;
};

BlockRead ReadBlock(std::FILE* source, DecryptionBlocks& blocks, unsigned which)
{
    const std::size_t size = blocks.Read(source, which);
    // As ReadChunk, one byte of look-ahead tells whether these bytes end the
    // file.
    if (!std::feof(source) && !std::ferror(source)) {
        const int next = std::fgetc(source);
        if (next != EOF) std::ungetc(next, source);
    }
    return {size, std::ferror(source) != 0, std::feof(source) != 0};
}

// The decryption of a whole block, on a thread of its own while the calling
// thread reads and writes; on the calling thread where no thread can be had.
class WholeBlockDecryption {
public:
    WholeBlockDecryption(KeyHandle key, std::uint8_t* block)
        : key_(key)
        , block_(block)
    {
        try {
            thread_ = std::thread(&WholeBlockDecryption::Decrypt, this);
        } catch (const std::system_error&) {
            Decrypt();
        }
    }
    ~WholeBlockDecryption()
    {
        if (thread_.joinable()) thread_.join();
    }
    WholeBlockDecryption(const WholeBlockDecryption&) = delete;
    WholeBlockDecryption& operator=(const WholeBlockDecryption&) = delete;

    // Waits for the decryption; a failure is reported on the calling thread.
    bool Finish()
    {
        if (thread_.joinable()) thread_.join();
        if (!decrypted_) ReportDecryptFailure(code_, count_);
        return decrypted_;
    }

private:
    void Decrypt() { decrypted_ = DecryptNotFinal(key_, block_, count_, code_); }

    KeyHandle key_;
    std::uint8_t* block_;
    ByteCount count_ = ByteCount(kBlockBytes);
    ErrorCode code_ = 0;
    bool decrypted_ = false;
    std::thread thread_;
};

} // namespace

DecryptionBlocks::DecryptionBlocks()
    : bytes_(new (std::nothrow) std::uint8_t[2 * kBlockBytes])
{
}

DecryptionBlocks::~DecryptionBlocks()
{
    if (bytes_ == nullptr) return;
    for (unsigned which = 0; which < 2; ++which) WipeSecret(Block(which), filled_[which]);
}

std::size_t DecryptionBlocks::Read(std::FILE* source, unsigned which)
{
    const std::size_t size = std::fread(Block(which), 1, kBlockBytes, source);
    if (size > filled_[which]) filled_[which] = size;
    return size;
}

bool DecryptByBlock(KeyHandle key, std::FILE* source, Sink& sink, DecryptionBlocks& blocks)
{
    unsigned current = 0;
    BlockRead read = ReadBlock(source, blocks, current);
    // Whether the other block holds decrypted chunks that the sink has yet
    // to receive.
    bool waiting = false;
    for (;;) {
        if (read.failed || read.last) {
            if (waiting && !sink.AcceptChunks(blocks.Block(1 - current), kBlockBytes, kReadChunk))
                return false;
            if (read.failed) return DecryptUpToReadError(key, blocks.Block(current), read.size, sink);
            return DecryptLastBlock(key, blocks.Block(current), read.size, sink);
        }
        WholeBlockDecryption decryption(key, blocks.Block(current));
        if (waiting && !sink.AcceptChunks(blocks.Block(1 - current), kBlockBytes, kReadChunk)) return false;
        read = ReadBlock(source, blocks, 1 - current);
        if (!decryption.Finish()) return false;
        waiting = true;
        current = 1 - current;
    }
}
