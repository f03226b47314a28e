// The file system names files by bytes: a wide name (every character a code
// of at most 255, as the boundary widens them) goes back to the caller's
// bytes unchanged.
#pragma once

#include <cstddef>

#include "file_name_limit.h"

// The buffer keeps a terminator after the longest name.
constexpr std::size_t kNameBytes = kMaxFileNameChars + 1;

void NarrowName(const wchar_t* name, char (&bytes)[kNameBytes]);
