#include "age_descriptor_streams.h"

#include <cerrno>

#include "descriptors.h"

bool DescriptorAgeInput::Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count)
{
    for (;;) {
        const std::ptrdiff_t got = ReadDescriptor(descriptor_, bytes, capacity);
        if (got >= 0) {
            count = std::size_t(got);
            return true;
        }
        if (errno == EINTR) continue;
        readError_ = errno;
        return false;
    }
}
