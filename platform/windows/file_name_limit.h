// The longest file name a call accepts: the DLL's 255 characters.
#pragma once

#include <cstddef>

constexpr std::size_t kMaxFileNameChars = 255;
