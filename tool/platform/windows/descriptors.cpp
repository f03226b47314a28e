#include "descriptors.h"

#include <io.h>

#include <climits>
#include <cstdio>

namespace {

// The runtime counts a call's bytes in an int; a larger count is done in
// several calls, as a short read or write is.
unsigned int OneCallsShare(std::size_t count)
{
    return count > INT_MAX ? unsigned(INT_MAX) : unsigned(count);
}

} // namespace

std::ptrdiff_t ReadDescriptor(int descriptor, void* bytes, std::size_t capacity)
{
    return _read(descriptor, bytes, OneCallsShare(capacity));
}

std::ptrdiff_t WriteDescriptor(int descriptor, const void* bytes, std::size_t count)
{
    return _write(descriptor, bytes, OneCallsShare(count));
}

void CloseDescriptor(int descriptor)
{
    _close(descriptor);
}

void RewindDescriptor(int descriptor)
{
    _lseeki64(descriptor, 0, SEEK_SET);
}
