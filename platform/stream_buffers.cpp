// The runtime's default buffer of one page makes a system call every 4 KiB,
// which costs a file transfer more than decrypting it. Each open stream has a
// buffer of its own, too large for a call's stack; it holds file data,
// plaintext on one side, so it is wiped at the close and then kept for the
// next stream. The buffers in use and the spare ones are the one thing calls
// share, and they are guarded; the wipe and the file work are not. A fork
// waits for the guard, so that a child forked while other threads open or
// close files finds it free.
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

std::mutex buffersGuard;
StreamBuffer* buffersInUse = nullptr;
StreamBuffer* spareBuffers = nullptr;

const struct GuardedAcrossFork {
    GuardedAcrossFork()
    {
        OnFork([] { buffersGuard.lock(); }, [] { buffersGuard.unlock(); });
    }
} guardedAcrossFork;

StreamBuffer* TakeBuffer()
{
    {
        const std::lock_guard<std::mutex> lock(buffersGuard);
        if (StreamBuffer* spare = spareBuffers) {
            spareBuffers = spare->next;
            return spare;
        }
    }
    return new (std::nothrow) StreamBuffer {};
}

void MarkInUse(StreamBuffer* buffer)
{
    const std::lock_guard<std::mutex> lock(buffersGuard);
    buffer->next = buffersInUse;
    buffersInUse = buffer;
}

StreamBuffer* TakeBackFrom(std::FILE* stream)
{
    const std::lock_guard<std::mutex> lock(buffersGuard);
    for (StreamBuffer** link = &buffersInUse; *link != nullptr; link = &(*link)->next) {
        StreamBuffer* buffer = *link;
        if (buffer->stream != stream) continue;
        *link = buffer->next;
        return buffer;
    }
    return nullptr;
}

void KeepSpare(StreamBuffer* buffer)
{
    const std::lock_guard<std::mutex> lock(buffersGuard);
    buffer->next = spareBuffers;
    spareBuffers = buffer;
}

} // namespace

std::FILE* WithStreamBuffer(std::FILE* stream)
{
    if (stream == nullptr) return nullptr;
    StreamBuffer* buffer = TakeBuffer();
    if (buffer == nullptr) {
        std::fclose(stream);
        return nullptr;
    }
    buffer->stream = stream;
    std::setvbuf(stream, buffer->bytes, _IOFBF, kStreamBufferBytes);
    MarkInUse(buffer);
    return stream;
}

bool CloseStream(std::FILE* stream)
{
    // Found while the stream is open: once closed, another call's stream may
    // be opened at the same address.
    StreamBuffer* buffer = TakeBackFrom(stream);
    const bool written = std::fclose(stream) == 0;
    if (buffer != nullptr) {
        WipeSecret(buffer->bytes, sizeof buffer->bytes);
        buffer->stream = nullptr;
        KeepSpare(buffer);
    }
    return written;
}
