#include "stream_transfer.h"

#include "block_decryption.h"
#include "file_endpoints.h"
#include "working_buffers.h"

bool TransferByChunk(Direction direction, KeyHandle key, std::FILE* source, Sink& sink)
{
    for (;;) {
        ByteCount count;
        bool final;
        if (!ReadChunk(source, count, final)) return false;
        if (!RunCipher(direction, key, final, count)) return false;
        if (!sink.Accept(dataBuffer, count)) return false;
        if (final) return true;
    }
}

bool StreamTransfer(Direction direction, KeyHandle key, std::FILE* source, Sink& sink)
{
    if (direction == Direction::Encrypt) return TransferByChunk(direction, key, source, sink);
    DecryptionBlocks blocks;
    if (!blocks.Allocated()) return TransferByChunk(direction, key, source, sink);
    return DecryptByBlock(key, source, sink, blocks);
}
