// The call's one message, or the empty string while nothing has failed. Each
// thread has its own: it belongs to the call the thread is making, and after
// the call it holds that call's message until the thread's next call.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kStatusCapacity = 256;

extern thread_local wchar_t statusMessage[kStatusCapacity];

// Writes format into statusMessage, %x replaced by code in lower-case hex
// without prefix and %d by count in signed decimal. The empty format empties
// the message.
void SetStatus(const wchar_t* format, std::uint32_t code = 0, std::int32_t count = 0);

bool StatusIsEmpty();
