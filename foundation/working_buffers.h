// The working storage of the thread's current call. A thread runs one call at
// a time and the library never calls back into the host, so storage of the
// thread is storage of the call: calls on other threads have their own.
// Every call sets up what it reads before reading it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cipher_block.h"
#include "file_name_limit.h"
#include "final_messages.h"

constexpr std::size_t kMaxPasswordChars = 255;
constexpr std::size_t kPasswordCapacity = kMaxPasswordChars + 1;
constexpr std::size_t kFileNameCapacity = kMaxFileNameChars + 1;
// One read of the source (kReadChunk) plus the block that a final encryption
// adds.
constexpr std::size_t kDataCapacity = 1000 + kCipherBlock;

extern thread_local wchar_t widePassword[kPasswordCapacity];
extern thread_local std::uint8_t passwordBytes[kPasswordCapacity];
extern thread_local std::uint8_t dataBuffer[kDataCapacity];
// The pieces of a text on their way through the cipher, many at once; the
// piece loops wipe what they put there. Four cipher calls' worth: the pieces
// that four calls leave with a zero byte, about a fifth of each, then fill
// most of one call when they are tried again.
constexpr std::size_t kPiecesInFlight = 4 * kFinalMessagesAtOnce;
constexpr std::size_t kMessageBatchCapacity = kPiecesInFlight * kFinalMessageCapacity;
extern thread_local std::uint8_t messageBatch[kMessageBatchCapacity];

// Widens a file name, terminated; a name longer than kMaxFileNameChars would
// open another file than the caller named, so it becomes the empty name,
// which opens nothing.
void WidenFileName(wchar_t (&target)[kFileNameCapacity], const char* name);

// Wipes the password and its bytes, and dataBuffer where the source was a
// file: only a file's reads go through it. (The piece loops wipe
// messageBatch themselves.) Only as far as a call can have written, so that
// a small call pays for no more.
void WipeWorkingBuffers(bool sourceWasRead);
