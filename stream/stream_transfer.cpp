#include "stream_transfer.h"

#include "block_decryption.h"
#include "file_endpoints.h"

bool TransferByChunk(Direction direction, KeyHandle key, Source& source, Sink& sink)
{
    ChunkBuffer chunk;
    for (;;) {
        std::size_t read = 0;
        bool final = false;
        if (!source.Read(chunk.bytes, kReadChunk, read, final)) return false;
        ByteCount count = ByteCount(read);
        if (!RunCipher(direction, key, final, chunk, count)) return false;
        if (!sink.Accept(chunk.bytes, count)) return false;
        if (final) return true;
    }
}

bool StreamTransfer(Direction direction, KeyHandle key, Source& source, Sink& sink)
{
    if (direction == Direction::Encrypt) return TransferByChunk(direction, key, source, sink);
    DecryptionBlocks blocks;
    if (!blocks.Allocated()) return TransferByChunk(direction, key, source, sink);
    return DecryptByBlock(key, source, sink, blocks);
}
