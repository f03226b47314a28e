// The longest file name a call accepts: the DLL's 255 characters; and what a
// name is made of: the wide characters the platform's file calls take.
#pragma once

#include <cstddef>

constexpr std::size_t kMaxFileNameChars = 255;
using FileNameChar = wchar_t;
