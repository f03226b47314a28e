#include "stream_transfer.h"

#include "file_endpoints.h"
#include "working_buffers.h"

bool StreamTransfer(Direction direction, KeyHandle key, std::FILE* source, Sink& sink)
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
