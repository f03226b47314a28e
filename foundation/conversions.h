// The caller's 8-bit file names as the platform's file calls take them: byte
// b is the character of code b, which on Linux is the byte itself and on
// Windows the wide character (ISO-8859-1); nothing else is translated.
#pragma once

#include <cstddef>

#include "file_name_limit.h"

// Copies up to limit characters, stopping after the terminator; when the
// limit is reached first no terminator is written. Returns the characters
// copied, the terminator not counted.
std::size_t CopyFileNameChars(FileNameChar* target, const char* source, std::size_t limit);
