// What every fuzz target shares beyond the test-support library: the checks
// that end the run on a broken promise, and scratch files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "guarded_text.h"
#include "scratch_files.h"

// Aborts with the promise that was broken, so that libFuzzer keeps the input.
void Require(bool kept, const char* promise);

// Requires that the call left its one message, or none, and no provider handle
// open; returns the message.
std::wstring RequireCallOutcome(std::int32_t result);

// Requires that nothing was written past the capacity and that the text is
// terminated within it; gives the text.
std::string RequireText(const GuardedText& output);

// A file of that name in a folder of this process's own, removed when the
// process ends.
std::string ScratchFile(const char* name);

// What a file destination holds before each call: a failed call leaves it so,
// whatever the previous input left there.
extern const std::string kOldDestination;

// The scratch file of that name, holding kOldDestination.
std::string OldDestination(const char* name);

// Requires that a failed call left its destination byte for byte as it was,
// and that no temporary is left beside it.
void RequireKept(const std::string& destination);

// Requires that the scratch folder holds only the files named through
// ScratchFile: a temporary a call left shows.
void RequireNoTemporaryLeft();

// What the file-to-text decryption keeps of a plaintext returned in 1000-byte
// chunks: each chunk without its leading markers, up to its first zero byte.
std::string TextOfPlainChunks(const std::string& plain);
