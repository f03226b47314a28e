// RC2 block cipher (RFC 2268) on single 8-byte blocks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cipher_block.h"

struct Rc2Schedule {
    std::uint16_t words[64];
};

// key holds 1 to 128 bytes; effectiveBits is 1 to 1024.
void Rc2ExpandKey(
    Rc2Schedule& schedule, const std::uint8_t* key, std::size_t keySize, unsigned effectiveBits);
void Rc2EncryptBlock(
    const Rc2Schedule& schedule, const std::uint8_t in[kCipherBlock], std::uint8_t out[kCipherBlock]);
void Rc2DecryptBlock(
    const Rc2Schedule& schedule, const std::uint8_t in[kCipherBlock], std::uint8_t out[kCipherBlock]);
