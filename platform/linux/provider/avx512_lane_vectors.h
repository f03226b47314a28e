// The RC2 lanes (lane_rounds.h) on AVX-512 (F and BW): a group is 32 blocks
// in four registers, word j of each block in register j, one block per
// 16-bit lane. The mashing rounds' key lookup is one two-table word
// permutation, which reads just the low six bits of each lane: the 64 key
// words fill two registers exactly. Included only by files whose functions
// are built for AVX-512, which CORVANEL_LANE_TARGET names.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "lane_shape.h"
#include "rc2.h"

#define CORVANEL_LANE_TARGET __attribute__((target("avx512f,avx512bw")))

struct Avx512LaneVectors : LaneShape<64> {
    // Groups in flight in one window: four, which a cipher call of 128
    // pieces fills; six and eight, with calls made as large, gained the text
    // path under 5 % on Zen 4 (bench/).
    static constexpr std::size_t kWindowGroups = 4;

    // The key words, and the word permutations between a row and the lanes.
    // Row to lanes: the first index takes word 0 of 16 blocks into the low
    // half and word 1 into the high half, the second words 2 and 3; lanes to
    // row: word j of block i sits at 16j + i of the halves joined.
    struct Key {
        __m512i low, high; // words 0 to 31 and 32 to 63
        __m512i words01, words23, firstBlocks, lastBlocks;
        // The low halves of two registers joined, and the high halves.
        __m512i lowHalves, highHalves;
    };

    CORVANEL_LANE_TARGET static Key MakeKey(const Rc2Schedule& schedule)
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
        return {_mm512_loadu_si512(schedule.words), _mm512_loadu_si512(schedule.words + 32),
            _mm512_load_si512(words01), _mm512_load_si512(words23), _mm512_load_si512(firstBlocks),
            _mm512_load_si512(lastBlocks), _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11),
            _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15)};
    }

    // The key word indexed by the low six bits of each lane.
    CORVANEL_LANE_TARGET static Vector MashLookup(const Key& key, Vector lanes)
    {
        return Vector(_mm512_permutex2var_epi16(key.low, __m512i(lanes), key.high));
    }

    // The first blocks of a group, blocks of them, through masks that touch
    // nothing beyond; the rest empty.
    CORVANEL_LANE_TARGET static Row LoadRow(const std::uint8_t* bytes, std::size_t blocks)
    {
        Row row;
#pragma GCC unroll 4
        for (std::size_t v = 0; v < 4; ++v)
            row.vectors[v] = Vector(blocks >= kVectorBlocks * (v + 1)
                    ? _mm512_loadu_si512(bytes + 64 * v)
                    : _mm512_maskz_loadu_epi64(PresentBlocks(v, blocks), bytes + 64 * v));
        return row;
    }

    CORVANEL_LANE_TARGET static void StoreRow(const Row& row, std::uint8_t* bytes, std::size_t blocks)
    {
#pragma GCC unroll 4
        for (std::size_t v = 0; v < 4; ++v) {
            if (blocks >= kVectorBlocks * (v + 1))
                _mm512_storeu_si512(bytes + 64 * v, __m512i(row.vectors[v]));
            else
                _mm512_mask_storeu_epi64(bytes + 64 * v, PresentBlocks(v, blocks), __m512i(row.vectors[v]));
        }
    }

    CORVANEL_LANE_TARGET static Lanes ToLanes(const Key& t, const Row& row)
    {
        const __m512i a = __m512i(row.vectors[0]), b = __m512i(row.vectors[1]), c = __m512i(row.vectors[2]),
                      d = __m512i(row.vectors[3]);
        const __m512i x01 = _mm512_permutex2var_epi16(a, t.words01, b);
        const __m512i y01 = _mm512_permutex2var_epi16(c, t.words01, d);
        const __m512i x23 = _mm512_permutex2var_epi16(a, t.words23, b);
        const __m512i y23 = _mm512_permutex2var_epi16(c, t.words23, d);
        return {Vector(_mm512_permutex2var_epi64(x01, t.lowHalves, y01)),
            Vector(_mm512_permutex2var_epi64(x01, t.highHalves, y01)),
            Vector(_mm512_permutex2var_epi64(x23, t.lowHalves, y23)),
            Vector(_mm512_permutex2var_epi64(x23, t.highHalves, y23))};
    }

    CORVANEL_LANE_TARGET static Row FromLanes(const Key& t, const Lanes& lanes)
    {
        const __m512i r0 = __m512i(lanes.r0), r1 = __m512i(lanes.r1), r2 = __m512i(lanes.r2),
                      r3 = __m512i(lanes.r3);
        const __m512i x01 = _mm512_permutex2var_epi64(r0, t.lowHalves, r1);
        const __m512i y01 = _mm512_permutex2var_epi64(r0, t.highHalves, r1);
        const __m512i x23 = _mm512_permutex2var_epi64(r2, t.lowHalves, r3);
        const __m512i y23 = _mm512_permutex2var_epi64(r2, t.highHalves, r3);
        return {{Vector(_mm512_permutex2var_epi16(x01, t.firstBlocks, x23)),
            Vector(_mm512_permutex2var_epi16(x01, t.lastBlocks, x23)),
            Vector(_mm512_permutex2var_epi16(y01, t.firstBlocks, y23)),
            Vector(_mm512_permutex2var_epi16(y01, t.lastBlocks, y23))}};
    }

    // The block in every place of a register.
    CORVANEL_LANE_TARGET static Vector BroadcastBlock(std::int64_t block)
    {
        return Vector(_mm512_set1_epi64(block));
    }

    // The blocks of current each moved up one place, the last block of
    // earlier coming in first: the ciphertext each block is XORed with.
    CORVANEL_LANE_TARGET static Vector Preceding(Vector earlier, Vector current)
    {
        return Vector(_mm512_permutex2var_epi64(
            __m512i(current), _mm512_setr_epi64(15, 0, 1, 2, 3, 4, 5, 6), __m512i(earlier)));
    }

private:
    // Which of the eight blocks of the row's vector v exist.
    CORVANEL_LANE_TARGET static __mmask8 PresentBlocks(std::size_t v, std::size_t blocks)
    {
        const std::size_t first = kVectorBlocks * v;
        return blocks >= first + 8 ? __mmask8(0xff)
            : blocks <= first      ? __mmask8(0)
                                   : __mmask8((1u << (blocks - first)) - 1);
    }
};
