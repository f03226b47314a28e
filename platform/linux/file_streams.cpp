// Files are opened by the bytes of their names. There are no sharing modes
// to ask for.
#include <sys/stat.h>

#include <cerrno>

#include "platform.h"
#include "stream_buffers.h"

namespace {

std::FILE* OpenStream(const char* name, const char* mode)
{
    return std::fopen(name, mode);
}

// A folder opens for reading here and fails only at the first read; the
// Windows runtime refuses to open it. Refused at the open, it fails the same
// way on both, before the destination is touched.
bool IsFolder(std::FILE* stream)
{
    struct stat status;
    return fstat(fileno(stream), &status) != 0 || S_ISDIR(status.st_mode);
}

} // namespace

std::FILE* OpenStreamForReading(const char* name)
{
    std::FILE* stream = OpenStream(name, "rb");
    if (stream != nullptr && IsFolder(stream)) {
        std::fclose(stream);
        // As a failed open does, it says why: hosts built with these
        // sources report it.
        errno = EISDIR;
        return nullptr;
    }
    return WithStreamBuffer(stream);
}

std::FILE* OpenStreamForWriting(const char* name)
{
    return WithStreamBuffer(OpenStream(name, "wb"));
}

bool NamesOpenFile(const char* name, std::FILE* stream)
{
    struct stat named, open;
    if (stat(name, &named) != 0 || fstat(fileno(stream), &open) != 0) return false;
    return named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}
