// The byte-wise widening of the caller's 8-bit strings: byte b is the
// character of code b (ISO-8859-1), nothing else is translated.
#pragma once

#include <cstddef>
#include <cstdint>

// Copies up to limit characters, stopping after the terminator; when the
// limit is reached first no terminator is written. Returns the characters
// copied, the terminator not counted.
std::size_t WidenArgument(wchar_t* target, const char* source, std::size_t limit);
