// The RC2 words of 32 blocks held in four AVX-512 registers, word j of each
// block in register j, one block per 16-bit lane; shared by the decryption
// of a message's blocks side by side and the encryption of many messages,
// one a lane. The mashing rounds' key lookup is one two-table word
// permutation, which reads just the low six bits of each lane: the 64 key
// words fill two registers exactly. Included only by files whose functions
// are built for AVX-512 (F and BW).
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "rc2.h"

#define CORVANEL_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace rc2_avx512_lanes {

constexpr std::size_t kGroupLanes = 32;

struct Lanes {
    __m512i r0, r1, r2, r3;
};

struct KeyWords {
    __m512i low, high; // words 0 to 31 and 32 to 63
};

template <int bits> CORVANEL_AVX512 inline __m512i RotateLeft(__m512i x)
{
    return _mm512_or_si512(_mm512_slli_epi16(x, bits), _mm512_srli_epi16(x, 16 - bits));
}

template <int bits> CORVANEL_AVX512 inline __m512i RotateRight(__m512i x)
{
    return _mm512_or_si512(_mm512_srli_epi16(x, bits), _mm512_slli_epi16(x, 16 - bits));
}

// (s & a) | (~s & b): each bit of s chooses between a and b.
CORVANEL_AVX512 inline __m512i Choice(__m512i s, __m512i a, __m512i b)
{
    return _mm512_ternarylogic_epi32(s, a, b, 0xca);
}

CORVANEL_AVX512 inline __m512i MashLookup(const KeyWords& key, __m512i lanes)
{
    return _mm512_permutex2var_epi16(key.low, lanes, key.high);
}

// Word permutations between a row of 32 blocks (four registers of eight)
// and the lanes. Rows to lanes: the first index takes word 0 of 16 blocks
// into the low half and word 1 into the high half, the second words 2 and 3;
// lanes to rows: word j of block i sits at 16j + i of the halves joined.
struct Transposition {
    __m512i words01, words23, firstBlocks, lastBlocks;
    // The low halves of two registers joined, and the high halves.
    __m512i lowHalves, highHalves;
};

CORVANEL_AVX512 inline Transposition MakeTransposition()
{
    alignas(64) std::uint16_t words01[32], words23[32], firstBlocks[32], lastBlocks[32];
    for (unsigned t = 0; t < 32; ++t) {
        words01[t] = std::uint16_t(t < 16 ? 4 * t : 4 * (t - 16) + 1);
        words23[t] = std::uint16_t(t < 16 ? 4 * t + 2 : 4 * (t - 16) + 3);
        const unsigned block = t / 4, word = t % 4;
        // Words 0 and 1 come from the first table, 2 and 3 from the second.
        firstBlocks[t] = std::uint16_t(32 * (word / 2) + 16 * (word % 2) + block);
        lastBlocks[t] = std::uint16_t(32 * (word / 2) + 16 * (word % 2) + block + 8);
    }
    return {_mm512_load_si512(words01), _mm512_load_si512(words23), _mm512_load_si512(firstBlocks),
        _mm512_load_si512(lastBlocks), _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11),
        _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15)};
}

// Rows are four registers of eight blocks each, in block order.
struct Row {
    __m512i vectors[4];
};

CORVANEL_AVX512 inline Row LoadRow(const std::uint8_t* bytes)
{
    return {{_mm512_loadu_si512(bytes), _mm512_loadu_si512(bytes + 64), _mm512_loadu_si512(bytes + 128),
        _mm512_loadu_si512(bytes + 192)}};
}

CORVANEL_AVX512 inline void StoreRow(const Row& row, std::uint8_t* bytes)
{
    for (int v = 0; v < 4; ++v) _mm512_storeu_si512(bytes + 64 * v, row.vectors[v]);
}

CORVANEL_AVX512 inline Lanes ToLanes(const Transposition& t, const Row& row)
{
    const __m512i a = row.vectors[0], b = row.vectors[1], c = row.vectors[2], d = row.vectors[3];
    const __m512i x01 = _mm512_permutex2var_epi16(a, t.words01, b);
    const __m512i y01 = _mm512_permutex2var_epi16(c, t.words01, d);
    const __m512i x23 = _mm512_permutex2var_epi16(a, t.words23, b);
    const __m512i y23 = _mm512_permutex2var_epi16(c, t.words23, d);
    return {_mm512_permutex2var_epi64(x01, t.lowHalves, y01),
        _mm512_permutex2var_epi64(x01, t.highHalves, y01), _mm512_permutex2var_epi64(x23, t.lowHalves, y23),
        _mm512_permutex2var_epi64(x23, t.highHalves, y23)};
}

CORVANEL_AVX512 inline Row FromLanes(const Transposition& t, const Lanes& lanes)
{
    const __m512i x01 = _mm512_permutex2var_epi64(lanes.r0, t.lowHalves, lanes.r1);
    const __m512i y01 = _mm512_permutex2var_epi64(lanes.r0, t.highHalves, lanes.r1);
    const __m512i x23 = _mm512_permutex2var_epi64(lanes.r2, t.lowHalves, lanes.r3);
    const __m512i y23 = _mm512_permutex2var_epi64(lanes.r2, t.highHalves, lanes.r3);
    return {{_mm512_permutex2var_epi16(x01, t.firstBlocks, x23),
        _mm512_permutex2var_epi16(x01, t.lastBlocks, x23), _mm512_permutex2var_epi16(y01, t.firstBlocks, y23),
        _mm512_permutex2var_epi16(y01, t.lastBlocks, y23)}};
}

} // namespace rc2_avx512_lanes
