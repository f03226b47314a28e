// What every lane type (lane_rounds.h) has in common, for registers of
// vectorBytes bytes: a group is four registers, as its blocks lie in memory
// (a Row) or as lanes (word j of every block in register j, one block per
// 16-bit lane); Vector is a vector of the compiler's, so that arithmetic on
// the lanes is written as on words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cipher_block.h"

template <std::size_t vectorBytes> struct LaneShape {
    typedef std::uint16_t Vector __attribute__((vector_size(vectorBytes)));
    static constexpr std::size_t kVectorBlocks = vectorBytes / kCipherBlock;
    static constexpr std::size_t kGroupBlocks = 4 * kVectorBlocks;

    struct Row {
        Vector vectors[4];
    };
    struct Lanes {
        Vector r0, r1, r2, r3;
    };
};
