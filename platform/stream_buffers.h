// The buffers of the library's file streams, the same on every platform.
#pragma once

#include <cstdio>

enum class StreamKind { Reading, Writing };

// Gives a freshly opened stream (or null, passed through) the buffer of its
// kind, which CloseStream wipes.
std::FILE* WithStreamBuffer(std::FILE* stream, StreamKind kind);
