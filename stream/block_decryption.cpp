#include "block_decryption.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform.h"

namespace {

// One chunk of a block through the cipher, in place, as a read of it would
// have gone.
bool DecryptBlockChunk(KeyHandle key, std::uint8_t* chunk, std::size_t size, bool final, Sink& sink)
{
    ByteCount count = ByteCount(size);
    return DecryptChunk(key, final, chunk, count) && sink.Accept(chunk, count);
}

// The first chunks of a block, each whole and not final.
bool DecryptWholeChunks(KeyHandle key, std::uint8_t* block, std::size_t chunks, Sink& sink)
{
    for (std::size_t chunk = 0; chunk < chunks; ++chunk)
        if (!DecryptBlockChunk(key, block + chunk * kReadChunk, kReadChunk, false, sink)) return false;
    return true;
}

// The whole chunks of a block of size bytes before its last chunk, which
// holds 1 to kReadChunk bytes (none in an empty file).
std::size_t ChunksBeforeTheLast(std::size_t size)
{
    return size == 0 ? 0 : (size - 1) / kReadChunk;
}

// The block where a file of less than a block ends: every chunk in turn, the
// last one final.
bool DecryptLastBlock(KeyHandle key, std::uint8_t* block, std::size_t size, Sink& sink)
{
    const std::size_t wholeChunks = ChunksBeforeTheLast(size);
    const std::size_t lastStart = wholeChunks * kReadChunk;
    return DecryptWholeChunks(key, block, wholeChunks, sink)
        && DecryptBlockChunk(key, block + lastStart, size - lastStart, true, sink);
}

// A read that failed after size bytes of the block: reading a chunk at a
// time would have gone on up to the chunk whose bytes, or the byte of
// look-ahead after them, could not be read. The source's message stands
// unless one of those chunks fails first.
bool DecryptUpToReadError(KeyHandle key, std::uint8_t* block, std::size_t size, Sink& sink)
{
    DecryptWholeChunks(key, block, ChunksBeforeTheLast(size), sink);
    return false;
}

// What a read of a block found.
struct BlockRead {
    std::size_t size;
    bool failed;
    bool last;
};

BlockRead ReadBlock(Source& source, DecryptionBlocks& blocks, unsigned which)
{
    std::size_t size = 0;
    bool last = false;
    const bool read = blocks.Read(source, which, size, last);
    return {size, !read, last};
}

// Decrypts whole blocks on a thread of the call's own while the calling
// thread reads and writes: started with the first block, stopped and joined
// when the call's decryption ends. Where no thread can be had, the blocks are
// decrypted on the calling thread.
class DecryptionBeside {
public:
    explicit DecryptionBeside(KeyHandle key)
        : key_(key)
    {
    }
    ~DecryptionBeside()
    {
        if (!thread_.joinable()) return;
        {
            const std::lock_guard<std::mutex> lock(guard_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    DecryptionBeside(const DecryptionBeside&) = delete;
    DecryptionBeside& operator=(const DecryptionBeside&) = delete;

    // Decrypts the first bytes of block, whole chunks, in one call that is
    // not final.
    void Start(std::uint8_t* block, std::size_t bytes)
    {
        if (!thread_.joinable() && !alone_) {
            try {
                thread_ = std::thread(&DecryptionBeside::Serve, this);
            } catch (const std::system_error&) {
                alone_ = true;
            }
        }
        if (alone_) {
            Decrypt(block, bytes);
            return;
        }
        {
            const std::lock_guard<std::mutex> lock(guard_);
            block_ = block;
            bytes_ = bytes;
        }
        changed_.notify_all();
    }

    // Waits for the block started last; a failure is reported on the calling
    // thread.
    bool Finish()
    {
        std::unique_lock<std::mutex> lock(guard_);
        changed_.wait(lock, [this] { return block_ == nullptr; });
        if (!decrypted_) ReportDecryptFailure(code_, count_);
        return decrypted_;
    }

private:
    void Decrypt(std::uint8_t* block, std::size_t bytes)
    {
        count_ = ByteCount(bytes);
        decrypted_ = DecryptNotFinal(key_, block, count_, code_);
    }

    void Serve()
    {
        std::unique_lock<std::mutex> lock(guard_);
        for (;;) {
            changed_.wait(lock, [this] { return stopping_ || block_ != nullptr; });
            if (stopping_) return;
            std::uint8_t* block = block_;
            const std::size_t bytes = bytes_;
            lock.unlock();
            Decrypt(block, bytes);
            lock.lock();
            block_ = nullptr;
            changed_.notify_all();
        }
    }

    KeyHandle key_;
    std::mutex guard_;
    std::condition_variable changed_;
    std::uint8_t* block_ = nullptr; // the block at work, null when none is
    std::size_t bytes_ = 0;
    bool stopping_ = false;
    bool alone_ = false;
    ByteCount count_ = 0;
    ErrorCode code_ = 0;
    bool decrypted_ = true;
    std::thread thread_;
};

} // namespace

DecryptionBlocks::DecryptionBlocks()
    : bytes_(new (std::nothrow) std::uint8_t[2 * kBlockBytes])
{
}

DecryptionBlocks::~DecryptionBlocks()
{
    Wipe();
}

void DecryptionBlocks::Wipe()
{
    if (bytes_ == nullptr) return;
    for (unsigned which = 0; which < 2; ++which) {
        WipeSecret(Block(which), filled_[which]);
        filled_[which] = 0;
    }
}

bool DecryptionBlocks::Read(Source& source, unsigned which, std::size_t& size, bool& last)
{
    const bool read = source.Read(Block(which), kBlockBytes, size, last);
    if (size > filled_[which]) filled_[which] = size;
    return read;
}

namespace {

bool DecryptEveryBlock(KeyHandle key, Source& source, Sink& sink, DecryptionBlocks& blocks)
{
    unsigned current = 0;
    BlockRead read = ReadBlock(source, blocks, current);
    // Whether the other block holds decrypted chunks that the sink has yet
    // to receive.
    bool waiting = false;
    DecryptionBeside beside(key);
    for (;;) {
        const auto handOnPrevious = [&] {
            return !waiting || sink.AcceptChunks(blocks.Block(1 - current), kBlockBytes, kReadChunk);
        };
        if (read.failed)
            return handOnPrevious() && DecryptUpToReadError(key, blocks.Block(current), read.size, sink);
        if (read.last && !waiting && read.size < kBlockBytes)
            return DecryptLastBlock(key, blocks.Block(current), read.size, sink);
        // A file of a block or more: the last block's chunks before its last
        // go in one call too, as every block's before it.
        const std::size_t notFinal = read.last ? ChunksBeforeTheLast(read.size) * kReadChunk : kBlockBytes;
        if (notFinal > 0) beside.Start(blocks.Block(current), notFinal);
        if (!handOnPrevious()) return false;
        if (read.last) {
            if (notFinal > 0
                && !(beside.Finish() && sink.AcceptChunks(blocks.Block(current), notFinal, kReadChunk)))
                return false;
            return DecryptBlockChunk(key, blocks.Block(current) + notFinal, read.size - notFinal, true, sink);
        }
        read = ReadBlock(source, blocks, 1 - current);
        if (!beside.Finish()) return false;
        waiting = true;
        current = 1 - current;
    }
}

} // namespace

bool DecryptByBlock(KeyHandle key, Source& source, Sink& sink, DecryptionBlocks& blocks)
{
    const bool decrypted = DecryptEveryBlock(key, source, sink, blocks);
    blocks.Wipe();
    return decrypted;
}
