#include "standard_streams.h"

#include <cerrno>

#include "broken_pipe.h"
#include "descriptors.h"
#include "tool_messages.h"

bool ReadStandardInput(SecretBuffer& bytes)
{
    char chunk[65536];
    for (;;) {
        const std::ptrdiff_t count = ReadDescriptor(kStandardInput, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            WipeSecret(chunk, sizeof chunk);
            ReportSystemFailure("reading standard input");
            return false;
        }
        if (count == 0) break;
        bytes.Append(chunk, std::size_t(count));
    }
    WipeSecret(chunk, sizeof chunk);
    return true;
}

bool WriteStandardOutput(const char* bytes, std::size_t count)
{
    while (count > 0) {
        const std::ptrdiff_t written = WriteDescriptor(kStandardOutput, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) {
            EndIfReaderGone(errno);
            ReportSystemFailure("writing standard output");
            return false;
        }
        bytes += written;
        count -= std::size_t(written);
    }
    return true;
}
