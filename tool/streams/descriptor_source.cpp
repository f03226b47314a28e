#include "descriptor_source.h"

#include <cerrno>

#include "descriptors.h"
#include "file_endpoints.h"
#include "host_system.h"
#include "platform.h"
#include "stream_buffers.h"

DescriptorSource::~DescriptorSource()
{
    if (stream_ != nullptr) CloseStream(stream_);
}

bool DescriptorSource::Open(int descriptor)
{
    const int own = DuplicateDescriptor(descriptor);
    if (own < 0) return false;
    std::FILE* stream = fdopen(own, "rb");
    if (stream == nullptr) {
        CloseDescriptor(own);
        return false;
    }
    stream_ = WithStreamBuffer(stream);
    if (stream_ != nullptr) return true;
    errno = ENOMEM;
    return false;
}

bool DescriptorSource::Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count, bool& last)
{
    errno = 0;
    FileSource file(stream_);
    if (file.Read(bytes, capacity, count, last)) return true;
    readError_ = errno != 0 ? errno : EIO;
    return false;
}
