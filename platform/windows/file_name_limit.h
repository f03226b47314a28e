// The longest file name a call accepts: any name whose full name the call
// can hold, which it hands to the system in the long form past MAX_PATH.
#pragma once

#include <cstddef>

#include "long_names.h"

constexpr std::size_t kMaxFileNameChars = kFullNameChars - 1;
