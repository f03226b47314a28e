/*
 * Holds the storage that calls share, fills its file names and wipes its secrets. The two name
 * buffers are left out of the wipe.
 */
#include "working_buffers.h"

#include "conversions.h"
#include "platform.h"

wchar_t sourceName[kNameCapacity];
wchar_t destinationName[kNameCapacity];
wchar_t widePassword[kNameCapacity];
std::uint8_t passwordBytes[kNameCapacity];
std::uint8_t dataBuffer[kDataCapacity];
std::uint8_t pieceBuffer[kDataCapacity];

void WidenFileName(wchar_t (&target)[kNameCapacity], const char* name)
{
    // With 255 characters, name[255] is the terminator and the name stands; with 256 it is not,
    // and the name is emptied.
    if (WidenArgument(target, name, kMaxNameChars) == kMaxNameChars && name[kMaxNameChars] != 0)
        target[0] = 0;
}

void WipeWorkingBuffers()
{
    WipeSecret(widePassword, sizeof widePassword);
    WipeSecret(passwordBytes, sizeof passwordBytes);
    WipeSecret(dataBuffer, sizeof dataBuffer);
    WipeSecret(pieceBuffer, sizeof pieceBuffer);
}
