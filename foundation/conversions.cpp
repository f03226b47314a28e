#include "conversions.h"

#include <cstring>

// The length is found first, so that the copy is a plain loop the compiler
// can run several characters at a time.

std::size_t CopyFileNameChars(FileNameChar* target, const char* source, std::size_t limit)
{
    const std::size_t length = strnlen(source, limit);
    for (std::size_t i = 0; i < length; ++i) target[i] = FileNameChar(static_cast<unsigned char>(source[i]));
    if (length < limit) target[length] = 0;
    return length;
}
