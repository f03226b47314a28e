// RC2 block cipher (RFC 2268) on single 8-byte blocks.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kRc2BlockSize = 8;

struct Rc2Schedule {
    std::uint16_t words[64];
};

// key holds 1 to 128 bytes; effectiveBits is 1 to 1024.
void Rc2ExpandKey(
    Rc2Schedule& schedule, const std::uint8_t* key, std::size_t keySize, unsigned effectiveBits);
void Rc2EncryptBlock(
    const Rc2Schedule& schedule, const std::uint8_t in[kRc2BlockSize], std::uint8_t out[kRc2BlockSize]);
void Rc2DecryptBlock(
    const Rc2Schedule& schedule, const std::uint8_t in[kRc2BlockSize], std::uint8_t out[kRc2BlockSize]);
