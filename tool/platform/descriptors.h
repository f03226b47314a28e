// Reading and writing by descriptor, as the tool holds its inputs and
// outputs: the C runtime's calls on both systems, binary on Windows.
#pragma once

#include <cstddef>

// The standard streams' descriptors.
constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// Up to capacity bytes into bytes: how many, 0 at the end of the input, -1
// with errno on failure.
std::ptrdiff_t ReadDescriptor(int descriptor, void* bytes, std::size_t capacity);

// Some of count bytes, at least one unless it fails: how many, -1 with errno
// on failure.
std::ptrdiff_t WriteDescriptor(int descriptor, const void* bytes, std::size_t count);

void CloseDescriptor(int descriptor);

// Back to the file's first byte, for the next read.
void RewindDescriptor(int descriptor);
