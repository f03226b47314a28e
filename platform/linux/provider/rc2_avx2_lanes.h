// The RC2 words of 16 blocks held in four AVX2 registers, word j of each
// block in register j, one block per 16-bit lane; shared by the decryption
// of a message's blocks side by side and the encryption of many messages,
// one a lane. Included only by files whose functions are built for AVX2.
//
// The key-dependent lookup of the mashing rounds is done with byte shuffles
// over the 128-byte key table: on the Zen 3 cores we measured, two 32-bit
// gathers per lookup made the whole path a third slower.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "rc2.h"

#define CORVANEL_AVX2 __attribute__((target("avx2")))

namespace rc2_avx2_lanes {

constexpr std::size_t kGroupBlocks = 16;
constexpr std::size_t kGroupVectors = 4; // four blocks of 8 bytes a register

struct Lanes {
    __m256i r0, r1, r2, r3;
};

// The low and the high bytes of the 64 key words as four 16-byte tables
// each, every table in both halves of a register. Table s holds the bytes of
// key words 16s to 16s+15 XORed with those of table s-1: a lookup shuffles
// with every table whose range starts at or below the index and XORs the
// results, which leaves exactly the wanted byte.
struct MashTables {
    __m256i low[4];
    __m256i high[4];
};

CORVANEL_AVX2 inline void BuildMashTables(MashTables& tables, const Rc2Schedule& schedule)
{
    // Within each half, the low bytes of its eight words first, then the
    // high bytes; then the halves' low bytes together, and high bytes.
    const __m256i splitBytes = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 0, 2, 4,
        6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
    __m256i previous = _mm256_setzero_si256();
#pragma GCC unroll 4
    for (int s = 0; s < 4; ++s) {
        const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(schedule.words + 16 * s));
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(words, splitBytes), 0xd8);
        const __m256i table = _mm256_xor_si256(bytes, previous);
        tables.low[s] = _mm256_permute2x128_si256(table, table, 0x00);
        tables.high[s] = _mm256_permute2x128_si256(table, table, 0x11);
        previous = bytes;
    }
}

// The key word indexed by the low six bits of each lane.
CORVANEL_AVX2 inline __m256i MashLookup(const MashTables& tables, __m256i lanes)
{
    // The index in both bytes of each lane: the low byte looks up the low
    // byte of the word, the high byte the high one.
    const __m256i index
        = _mm256_mullo_epi16(_mm256_and_si256(lanes, _mm256_set1_epi16(63)), _mm256_set1_epi16(0x0101));
    // Indices below table s's range go negative, which the shuffle turns
    // into zero bytes.
    __m256i low = _mm256_shuffle_epi8(tables.low[0], index);
    __m256i high = _mm256_shuffle_epi8(tables.high[0], index);
#pragma GCC unroll 4
    for (int s = 1; s < 4; ++s) {
        const __m256i shifted = _mm256_sub_epi8(index, _mm256_set1_epi8(char(16 * s)));
        low = _mm256_xor_si256(low, _mm256_shuffle_epi8(tables.low[s], shifted));
        high = _mm256_xor_si256(high, _mm256_shuffle_epi8(tables.high[s], shifted));
    }
    return _mm256_blendv_epi8(low, high, _mm256_set1_epi16(short(0xff00)));
}

template <int bits> CORVANEL_AVX2 inline __m256i RotateLeft(__m256i x)
{
    return _mm256_or_si256(_mm256_slli_epi16(x, bits), _mm256_srli_epi16(x, 16 - bits));
}

template <int bits> CORVANEL_AVX2 inline __m256i RotateRight(__m256i x)
{
    return _mm256_or_si256(_mm256_srli_epi16(x, bits), _mm256_slli_epi16(x, 16 - bits));
}

// (s & a) | (~s & b)
CORVANEL_AVX2 inline __m256i Choice(__m256i s, __m256i a, __m256i b)
{
    return _mm256_or_si256(_mm256_and_si256(s, a), _mm256_andnot_si256(s, b));
}

// Four registers of four blocks each into words: within each 128-bit half,
// gather word j of its two blocks into 32-bit element j, then transpose the
// 4x4 elements across the registers. The transpose is its own inverse.
CORVANEL_AVX2 inline void Transpose(__m256i& a, __m256i& b, __m256i& c, __m256i& d)
{
    const __m256i ab0 = _mm256_unpacklo_epi32(a, b), ab1 = _mm256_unpackhi_epi32(a, b);
    const __m256i cd0 = _mm256_unpacklo_epi32(c, d), cd1 = _mm256_unpackhi_epi32(c, d);
    a = _mm256_unpacklo_epi64(ab0, cd0);
    b = _mm256_unpackhi_epi64(ab0, cd0);
    c = _mm256_unpacklo_epi64(ab1, cd1);
    d = _mm256_unpackhi_epi64(ab1, cd1);
}

CORVANEL_AVX2 inline Lanes ToLanes(const __m256i* blocks)
{
    const __m256i pairWords = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8,
        9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    Lanes lanes {_mm256_shuffle_epi8(blocks[0], pairWords), _mm256_shuffle_epi8(blocks[1], pairWords),
        _mm256_shuffle_epi8(blocks[2], pairWords), _mm256_shuffle_epi8(blocks[3], pairWords)};
    Transpose(lanes.r0, lanes.r1, lanes.r2, lanes.r3);
    return lanes;
}

CORVANEL_AVX2 inline void FromLanes(Lanes lanes, __m256i* blocks)
{
    const __m256i blockWords = _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15, 0, 1, 4,
        5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
    Transpose(lanes.r0, lanes.r1, lanes.r2, lanes.r3);
    blocks[0] = _mm256_shuffle_epi8(lanes.r0, blockWords);
    blocks[1] = _mm256_shuffle_epi8(lanes.r1, blockWords);
    blocks[2] = _mm256_shuffle_epi8(lanes.r2, blockWords);
    blocks[3] = _mm256_shuffle_epi8(lanes.r3, blockWords);
}

} // namespace rc2_avx2_lanes
