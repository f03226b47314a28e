#include "descriptors.h"

#include <unistd.h>

std::ptrdiff_t ReadDescriptor(int descriptor, void* bytes, std::size_t capacity)
{
    return read(descriptor, bytes, capacity);
}

std::ptrdiff_t WriteDescriptor(int descriptor, const void* bytes, std::size_t count)
{
    return write(descriptor, bytes, count);
}

void CloseDescriptor(int descriptor)
{
    close(descriptor);
}

void RewindDescriptor(int descriptor)
{
    lseek(descriptor, 0, SEEK_SET);
}
