// The module-wide working storage that every call shares; calls therefore
// must not overlap. Every call sets up what it reads before reading it.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kMaxNameChars = 255;
constexpr std::size_t kNameCapacity = kMaxNameChars + 1;
// One read of the source plus the block that a final encryption adds.
constexpr std::size_t kDataCapacity = 1008;

extern wchar_t sourceName[kNameCapacity];
extern wchar_t destinationName[kNameCapacity];
extern wchar_t widePassword[kNameCapacity];
extern std::uint8_t passwordBytes[kNameCapacity];
extern std::uint8_t dataBuffer[kDataCapacity];
extern std::uint8_t pieceBuffer[kDataCapacity];

// Widens a file name; a name longer than kMaxNameChars would open another file
// than the caller named, so it becomes the empty name, which opens nothing.
void WidenFileName(wchar_t (&target)[kNameCapacity], const char* name);

// Wipes the password, its bytes and every buffer that held data.
void WipeWorkingBuffers();
