// The rounds of RC2 on blocks held as four 16-bit words, shared by the
// single-block functions and the scalar multi-block decryption, which runs
// the same rounds on several blocks side by side.
#pragma once

#include <cstddef>
#include <cstdint>

#include "byte_order.h"

namespace rc2_rounds {

inline std::uint16_t RotateLeft(std::uint16_t value, unsigned bits)
{
    return std::uint16_t(value << bits | value >> (16 - bits));
}

inline std::uint16_t RotateRight(std::uint16_t value, unsigned bits)
{
    return std::uint16_t(value >> bits | value << (16 - bits));
}

struct BlockWords {
    std::uint16_t r0, r1, r2, r3;
};

inline BlockWords Load(const std::uint8_t* bytes)
{
    return {LoadLittleEndian16(bytes), LoadLittleEndian16(bytes + 2), LoadLittleEndian16(bytes + 4),
        LoadLittleEndian16(bytes + 6)};
}

inline void Store(const BlockWords& block, std::uint8_t* bytes)
{
    StoreLittleEndian16(bytes, block.r0);
    StoreLittleEndian16(bytes + 2, block.r1);
    StoreLittleEndian16(bytes + 4, block.r2);
    StoreLittleEndian16(bytes + 6, block.r3);
}

// One mixing step adds the bitwise choice (s & a) | (~s & b) of the other
// three words, s the one just computed. Its two terms share no bit, so it is
// b + (s & a) - (s & b): s then passes one AND, an addition, a subtraction
// and the rotation, while the old word, the key word and b are summed
// beforehand, off that chain. (The baseline instruction set has no AND-NOT,
// which would let ~s & b be added as it is.) The compiler would reassociate
// the sum and put the key word on the chain; the empty asm makes it keep the
// early sum as computed.
inline std::uint16_t MixStep(
    std::uint16_t word, std::uint16_t key, std::uint16_t s, std::uint16_t a, std::uint16_t b, unsigned bits)
{
    std::uint16_t early = std::uint16_t(word + key + b);
    asm("" : "+r"(early));
    return RotateLeft(std::uint16_t(early + (s & a) - (s & b)), bits);
}

inline void MixRound(BlockWords& b, const std::uint16_t* k)
{
    b.r0 = MixStep(b.r0, k[0], b.r3, b.r2, b.r1, 1);
    b.r1 = MixStep(b.r1, k[1], b.r0, b.r3, b.r2, 2);
    b.r2 = MixStep(b.r2, k[2], b.r1, b.r0, b.r3, 3);
    b.r3 = MixStep(b.r3, k[3], b.r2, b.r1, b.r0, 5);
}

inline void MashRound(BlockWords& b, const std::uint16_t* k)
{
    b.r0 = std::uint16_t(b.r0 + k[b.r3 & 63]);
    b.r1 = std::uint16_t(b.r1 + k[b.r0 & 63]);
    b.r2 = std::uint16_t(b.r2 + k[b.r1 & 63]);
    b.r3 = std::uint16_t(b.r3 + k[b.r2 & 63]);
}

inline void UnmixRound(BlockWords& b, const std::uint16_t* k)
{
    b.r3 = std::uint16_t(RotateRight(b.r3, 5) - k[3] - ((b.r2 & b.r1) | (~b.r2 & b.r0)));
    b.r2 = std::uint16_t(RotateRight(b.r2, 3) - k[2] - ((b.r1 & b.r0) | (~b.r1 & b.r3)));
    b.r1 = std::uint16_t(RotateRight(b.r1, 2) - k[1] - ((b.r0 & b.r3) | (~b.r0 & b.r2)));
    b.r0 = std::uint16_t(RotateRight(b.r0, 1) - k[0] - ((b.r3 & b.r2) | (~b.r3 & b.r1)));
}

inline void UnmashRound(BlockWords& b, const std::uint16_t* k)
{
    b.r3 = std::uint16_t(b.r3 - k[b.r2 & 63]);
    b.r2 = std::uint16_t(b.r2 - k[b.r1 & 63]);
    b.r1 = std::uint16_t(b.r1 - k[b.r0 & 63]);
    b.r0 = std::uint16_t(b.r0 - k[b.r3 & 63]);
}

// Always inlined: as a call, the block's words would pass through memory on
// their way in and out, on the chain between blocks.
[[gnu::always_inline]] inline void EncryptWords(BlockWords& b, const std::uint16_t* k)
{
#pragma GCC unroll 16
    for (int round = 0; round < 16; ++round) {
        MixRound(b, k + 4 * round);
        if (round == 4 || round == 10) MashRound(b, k);
    }
}

// Decrypts count independent blocks round by round, so that their
// instructions interleave. Unrolled at every optimisation level, as the
// encryption is: the loops cost as much as the rounds.
template <std::size_t count>
[[gnu::always_inline]] inline void DecryptBlocks(BlockWords (&blocks)[count], const std::uint16_t* k)
{
#pragma GCC unroll 16
    for (int round = 15; round >= 0; --round) {
#pragma GCC unroll 2
        for (BlockWords& b : blocks) UnmixRound(b, k + 4 * round);
        if (round == 11 || round == 5)
#pragma GCC unroll 2
            for (BlockWords& b : blocks) UnmashRound(b, k);
    }
}

} // namespace rc2_rounds
