// The runtime's default buffer of one page makes a system call every 4 KiB,
// which costs a file transfer more than decrypting it. Each stream gets a
// buffer of its own from the heap, too large for a call's stack, freed at its
// close; it holds file data, plaintext on one side, so it is wiped first.
// The list of buffers in use is the one thing calls share, and it is guarded.
#include "stream_buffers.h"

#include <mutex>
#include <new>

#include "platform.h"

namespace {

constexpr std::size_t kStreamBufferBytes = 64 * 1024;

struct StreamBuffer {
    std::FILE* stream;
    StreamBuffer* next;
    char bytes[kStreamBufferBytes];
};

std::mutex buffersInUseGuard;
StreamBuffer* buffersInUse = nullptr;

StreamBuffer* TakeBuffer(std::FILE* stream)
{
    const std::lock_guard<std::mutex> lock(buffersInUseGuard);
    for (StreamBuffer** link = &buffersInUse; *link != nullptr; link = &(*link)->next) {
        StreamBuffer* buffer = *link;
        if (buffer->stream != stream) continue;
        *link = buffer->next;
        return buffer;
    }
    return nullptr;
}

} // namespace

std::FILE* WithStreamBuffer(std::FILE* stream)
{
    if (stream == nullptr) return nullptr;
    auto* buffer = new (std::nothrow) StreamBuffer;
    if (buffer == nullptr) {
        std::fclose(stream);
        return nullptr;
    }
    buffer->stream = stream;
    std::setvbuf(stream, buffer->bytes, _IOFBF, kStreamBufferBytes);
    const std::lock_guard<std::mutex> lock(buffersInUseGuard);
    buffer->next = buffersInUse;
    buffersInUse = buffer;
    return stream;
}

bool CloseStream(std::FILE* stream)
{
    const bool written = std::fclose(stream) == 0;
    if (StreamBuffer* buffer = TakeBuffer(stream)) {
        WipeSecret(buffer->bytes, sizeof buffer->bytes);
        delete buffer;
    }
    return written;
}
