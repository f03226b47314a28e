#include "working_buffers.h"

#include "conversions.h"
#include "platform.h"

thread_local wchar_t widePassword[kPasswordCapacity];
thread_local std::uint8_t passwordBytes[kPasswordCapacity];
thread_local std::uint8_t dataBuffer[kDataCapacity];
thread_local std::uint8_t pieceBuffer[kDataCapacity];

void WidenFileName(wchar_t (&target)[kFileNameCapacity], const char* name)
{
    const std::size_t copied = WidenArgument(target, name, kMaxFileNameChars);
    const bool whole = copied < kMaxFileNameChars || name[kMaxFileNameChars] == 0;
    target[whole ? copied : 0] = 0;
}

void WipeWorkingBuffers()
{
    WipeSecret(widePassword, sizeof widePassword);
    WipeSecret(passwordBytes, sizeof passwordBytes);
    WipeSecret(dataBuffer, sizeof dataBuffer);
    WipeSecret(pieceBuffer, sizeof pieceBuffer);
}
