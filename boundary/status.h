// The call's one message, or the empty string while nothing has failed.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kStatusCapacity = 256;

extern wchar_t statusMessage[kStatusCapacity];

// Writes format into statusMessage, %x replaced by code in lower-case hex
// without prefix and %d by count in signed decimal. The empty format empties
// the message.
void SetStatus(const wchar_t* format, std::uint32_t code = 0, std::int32_t count = 0);

bool StatusIsEmpty();
