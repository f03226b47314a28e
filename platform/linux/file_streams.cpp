// The file system names files by bytes: a wide name (every character a code
// of at most 255, as the boundary widens them) goes back to the caller's
// bytes unchanged. There are no sharing modes to ask for.
#include <sys/stat.h>

#include "file_name_limit.h"
#include "platform.h"
#include "stream_buffers.h"

namespace {

constexpr std::size_t kNameBytes = kMaxFileNameChars + 1;

void NarrowName(const wchar_t* name, char (&bytes)[kNameBytes])
{
    std::size_t i = 0;
    for (; i + 1 < kNameBytes && name[i] != 0; ++i) bytes[i] = char(name[i] & 0xff);
    bytes[i] = 0;
}

std::FILE* OpenStream(const wchar_t* name, const char* mode)
{
    char bytes[kNameBytes];
    NarrowName(name, bytes);
    return std::fopen(bytes, mode);
}

} // namespace

std::FILE* OpenStreamForReading(const wchar_t* name)
{
    return WithStreamBuffer(OpenStream(name, "rb"));
}

std::FILE* OpenStreamForWriting(const wchar_t* name)
{
    return WithStreamBuffer(OpenStream(name, "wb"));
}

bool NamesOpenFile(const wchar_t* name, std::FILE* stream)
{
    char bytes[kNameBytes];
    NarrowName(name, bytes);
    struct stat named, open;
    if (stat(bytes, &named) != 0 || fstat(fileno(stream), &open) != 0) return false;
    return named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}
