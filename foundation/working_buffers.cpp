#include "working_buffers.h"

#include <cstring>
#include <cwchar>

#include "conversions.h"
#include "platform.h"

thread_local wchar_t widePassword[kPasswordCapacity];
thread_local std::uint8_t passwordBytes[kPasswordCapacity];
thread_local std::uint8_t dataBuffer[kDataCapacity];
thread_local std::uint8_t messageBatch[kMessageBatchCapacity];

void WidenFileName(wchar_t (&target)[kFileNameCapacity], const char* name)
{
    const std::size_t copied = WidenArgument(target, name, kMaxFileNameChars);
    const bool whole = copied < kMaxFileNameChars || name[kMaxFileNameChars] == 0;
    target[whole ? copied : 0] = 0;
}

void WipeWorkingBuffers(bool sourceWasRead)
{
    // Every call leaves the password buffers zero, and widening and
    // narrowing write only up to the terminator: nothing lies beyond it.
    WipeSecret(widePassword, (std::wcslen(widePassword) + 1) * sizeof widePassword[0]);
    WipeSecret(passwordBytes, std::strlen(reinterpret_cast<const char*>(passwordBytes)) + 1);
    if (sourceWasRead) WipeSecret(dataBuffer, sizeof dataBuffer);
}
