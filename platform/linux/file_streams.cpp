// The file system names files by bytes: a wide name (every character a code
// of at most 255, as the boundary widens them) goes back to the caller's
// bytes unchanged. There are no sharing modes to ask for.
#include <sys/stat.h>

#include "platform.h"

namespace {

// Names are at most 255 characters; the buffer keeps a terminator.
constexpr std::size_t kNameBytes = 256;

void NarrowName(const wchar_t* name, char (&bytes)[kNameBytes])
{
    std::size_t i = 0;
    for (; i + 1 < kNameBytes && name[i] != 0; ++i) bytes[i] = char(name[i] & 0xff);
    bytes[i] = 0;
}

// The runtime's default buffer of one page makes a system call every 4 KiB,
// which costs a file transfer more than decrypting it. A call has at most
// one stream of each kind open, so each kind has one buffer, allocated once.
constexpr std::size_t kStreamBufferBytes = 64 * 1024;
char readingBuffer[kStreamBufferBytes];
char writingBuffer[kStreamBufferBytes];

std::FILE* OpenStream(const wchar_t* name, const char* mode, char* buffer)
{
    char bytes[kNameBytes];
    NarrowName(name, bytes);
    std::FILE* stream = std::fopen(bytes, mode);
    if (stream != nullptr) std::setvbuf(stream, buffer, _IOFBF, kStreamBufferBytes);
    return stream;
}

} // namespace

std::FILE* OpenStreamForReading(const wchar_t* name)
{
    return OpenStream(name, "rb", readingBuffer);
}

std::FILE* OpenStreamForWriting(const wchar_t* name)
{
    return OpenStream(name, "wb", writingBuffer);
}

bool NamesOpenFile(const wchar_t* name, std::FILE* stream)
{
    char bytes[kNameBytes];
    NarrowName(name, bytes);
    struct stat named, open;
    if (stat(bytes, &named) != 0 || fstat(fileno(stream), &open) != 0) return false;
    return named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}
