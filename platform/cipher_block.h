// The cipher's block, RC2's on the platform's provider as on ours: every
// ciphertext is whole blocks, and a final encryption adds up to one block.
#pragma once

#include <cstddef>

constexpr std::size_t kCipherBlock = 8;
