// What the library needs from the operating system besides the cipher
// provider (which crypto_api.h declares for each platform). Each platform
// folder implements these with the same signatures.
#pragma once

#include <cstddef>
#include <cstdio>

// Zeroes secrets in a way the compiler may not drop as a dead store.
void WipeSecret(void* bytes, std::size_t size);

// Binary streams opened by wide name in shared mode: other programs may read
// and write the file meanwhile, but not delete or rename it. Null on failure.
std::FILE* OpenStreamForReading(const wchar_t* name);
std::FILE* OpenStreamForWriting(const wchar_t* name);

// Closes a stream opened above and wipes the file data its buffer held. False
// when buffered bytes could not be written out.
bool CloseStream(std::FILE* stream);

// Whether name designates the very file that stream has open (same device and
// file, however it is spelled). False when name designates no existing file.
bool NamesOpenFile(const wchar_t* name, std::FILE* stream);

// Shows a failure's message to the user and returns once it has been seen.
void ShowMessage(const wchar_t* message);
