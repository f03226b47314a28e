// The longest file name a call accepts: a full name of that length, which the
// call hands to the system in the long form past MAX_PATH, still fits; and
// what a name is made of: the wide characters the platform's file calls take.
#pragma once

#include <cstddef>

#include "long_names.h"

constexpr std::size_t kMaxFileNameChars = kFullNameChars - 1 - kLongFormPrefixChars;
using FileNameChar = wchar_t;
