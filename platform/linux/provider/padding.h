// PKCS#5 padding to whole 8-byte blocks: n bytes of value n, 1 <= n <= 8.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kPaddingBlock = 8;

// The size of a message of size bytes once padded.
std::size_t PaddedSize(std::size_t size);
// Pads the size bytes at data, which must have room for PaddedSize(size).
void AppendPadding(std::uint8_t* data, std::size_t size);
// The size without the padding, or false when the last block does not end in
// valid padding (size must be a non-zero multiple of the block).
bool UnpaddedSize(const std::uint8_t* data, std::size_t size, std::size_t* unpadded);
