/*
 * Keeps the low byte of each character and cuts over-long names, always terminated.
 */
#include "file_names.h"

void NarrowName(const wchar_t* name, char (&bytes)[kNameBytes])
{
    std::size_t i = 0;
    for (; i + 1 < kNameBytes && name[i] != 0; ++i) bytes[i] = char(name[i] & 0xff);
    bytes[i] = 0;
}
