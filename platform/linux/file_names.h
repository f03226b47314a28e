// The file system names files by bytes: a wide name (every character a code
// of at most 255, as the boundary widens them) goes back to the caller's
// bytes unchanged.
#pragma once

#include <cstddef>

// Names are at most 255 characters; the buffer keeps a terminator.
constexpr std::size_t kNameBytes = 256;

void NarrowName(const wchar_t* name, char (&bytes)[kNameBytes]);
