// The runtime's default buffer of one page makes a system call every 4 KiB,
// which costs a file transfer more than decrypting it. A call has at most
// one stream of each kind open, so each kind has one buffer, allocated once;
// it holds file data, plaintext on one side, so it is wiped at the close.
#include "stream_buffers.h"

#include <initializer_list>

#include "platform.h"

namespace {

constexpr std::size_t kStreamBufferBytes = 64 * 1024;

struct StreamBuffer {
    std::FILE* stream;
    char bytes[kStreamBufferBytes];
};

StreamBuffer readingBuffer;
StreamBuffer writingBuffer;

} // namespace

std::FILE* WithStreamBuffer(std::FILE* stream, StreamKind kind)
{
    if (stream == nullptr) return nullptr;
    StreamBuffer& buffer = kind == StreamKind::Reading ? readingBuffer : writingBuffer;
    buffer.stream = stream;
    std::setvbuf(stream, buffer.bytes, _IOFBF, kStreamBufferBytes);
    return stream;
}

bool CloseStream(std::FILE* stream)
{
    const bool written = std::fclose(stream) == 0;
    for (StreamBuffer* buffer : {&readingBuffer, &writingBuffer}) {
        if (buffer->stream != stream) continue;
        WipeSecret(buffer->bytes, sizeof buffer->bytes);
        buffer->stream = nullptr;
    }
    return written;
}
