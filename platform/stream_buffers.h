// The buffers of the library's file streams, the same on every platform.
#pragma once

#include <cstdio>

// Gives a freshly opened stream (or null, passed through) a buffer of its
// own, which CloseStream wipes. Null, the stream closed, when no buffer can be
// had.
std::FILE* WithStreamBuffer(std::FILE* stream);
