// Byte-wise conversions between the caller's 8-bit strings and wide strings:
// byte b is the character of code b (ISO-8859-1), nothing else is translated.
#pragma once

#include <cstddef>
#include <cstdint>

// Copies up to limit characters, stopping after the terminator; when the
// limit is reached first no terminator is written. Returns the characters
// copied, the terminator not counted.
std::size_t WidenArgument(wchar_t* target, const char* source, std::size_t limit);

// The reverse, for wide strings whose codes are at most 255.
std::size_t NarrowText(std::uint8_t* target, const wchar_t* source, std::size_t limit);
