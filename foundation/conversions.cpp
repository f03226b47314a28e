#include "conversions.h"

std::size_t WidenArgument(wchar_t* target, const char* source, std::size_t limit)
{
    for (std::size_t i = 0; i < limit; ++i) {
        target[i] = wchar_t(static_cast<unsigned char>(source[i]));
        if (target[i] == 0) return i;
    }
    return limit;
}

std::size_t NarrowText(std::uint8_t* target, const wchar_t* source, std::size_t limit)
{
    for (std::size_t i = 0; i < limit; ++i) {
        target[i] = std::uint8_t(source[i]);
        if (target[i] == 0) return i;
    }
    return limit;
}
