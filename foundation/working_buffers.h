// The working storage of one call, which each call makes for itself: a
// call made from inside another's callback has storage of its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cipher_block.h"
#include "file_name_limit.h"

constexpr std::size_t kFileNameCapacity = kMaxFileNameChars + 1;
// One read of the source (kReadChunk) plus the block that a final encryption
// adds.
constexpr std::size_t kDataCapacity = 1000 + kCipherBlock;

// The buffer a chunk goes through the cipher in, on the stack of the
// transfer that uses it. It holds plaintext, so it is wiped when that
// transfer ends.
struct ChunkBuffer {
    ChunkBuffer() = default;
    ChunkBuffer(const ChunkBuffer&) = delete;
    ChunkBuffer& operator=(const ChunkBuffer&) = delete;
    ~ChunkBuffer();

    std::uint8_t bytes[kDataCapacity];
};

// A file name as the platform's file calls take it (conversions.h),
// terminated; a name longer than kMaxFileNameChars would open another file
// than the caller named, so it becomes the empty name, which opens nothing.
void TakeFileName(FileNameChar (&target)[kFileNameCapacity], const char* name);
