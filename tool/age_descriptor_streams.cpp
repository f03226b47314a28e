#include "age_descriptor_streams.h"

#include <unistd.h>

#include <cerrno>

bool DescriptorAgeInput::Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count)
{
    for (;;) {
        const ssize_t got = read(descriptor_, bytes, capacity);
        if (got >= 0) {
            count = std::size_t(got);
            return true;
        }
        if (errno == EINTR) continue;
        readError_ = errno;
        return false;
    }
}

bool DescriptorAgeOutput::Write(const std::uint8_t* bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t written = write(descriptor_, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            writeError_ = written < 0 ? errno : ENOSPC;
            return false;
        }
        bytes += written;
        count -= std::size_t(written);
    }
    return true;
}
