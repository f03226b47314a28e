// The longest file name a call accepts: as long as the system's path limit.
#pragma once

#include <climits>
#include <cstddef>

constexpr std::size_t kMaxFileNameChars = PATH_MAX - 1;
