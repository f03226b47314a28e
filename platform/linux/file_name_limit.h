// The longest file name a call accepts: as long as the system's path limit;
// and what a name is made of: the file system names files by bytes.
#pragma once

#include <climits>
#include <cstddef>

constexpr std::size_t kMaxFileNameChars = PATH_MAX - 1;
using FileNameChar = char;
