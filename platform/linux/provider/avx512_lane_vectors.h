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

#include "cbc_encrypt_messages_paths.h"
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

    // The blocks of eight messages (present of them, the rest empty), block
    // b of each in register b, message j in place j; each message read
    // through a mask of its blocks, which touches nothing beyond them.
    CORVANEL_LANE_TARGET static void LoadMessages(const std::uint8_t* const* messages,
        const std::size_t* blocks, std::size_t present, Vector (&columns)[kMostMessageBlocks])
    {
        __m512i m[kVectorBlocks];
#pragma GCC unroll 8
        for (std::size_t j = 0; j < kVectorBlocks; ++j)
            m[j] = j < present ? _mm512_maskz_loadu_epi64(MessageBlocks(blocks[j]), messages[j])
                               : _mm512_setzero_si512();
        TransposeBlocks(m);
#pragma GCC unroll 8
        for (std::size_t b = 0; b < kMostMessageBlocks; ++b) columns[b] = Vector(m[b]);
    }

    // The other way: each message's blocks written back through its mask.
    CORVANEL_LANE_TARGET static void StoreMessages(std::uint8_t* const* messages, const std::size_t* blocks,
        std::size_t present, const Vector (&columns)[kMostMessageBlocks])
    {
        __m512i m[kVectorBlocks];
#pragma GCC unroll 8
        for (std::size_t b = 0; b < kMostMessageBlocks; ++b) m[b] = __m512i(columns[b]);
        TransposeBlocks(m);
#pragma GCC unroll 8
        for (std::size_t j = 0; j < present; ++j)
            _mm512_mask_storeu_epi64(messages[j], MessageBlocks(blocks[j]), m[j]);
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
    static_assert(kMostMessageBlocks == kVectorBlocks, "a message's blocks fill one register");

    CORVANEL_LANE_TARGET static __mmask8 MessageBlocks(std::size_t blocks)
    {
        return __mmask8((1u << blocks) - 1);
    }

    // The 8 x 8 blocks transposed: block b of register j to block j of
    // register b. Pairs of registers first, then fours, then eights.
    CORVANEL_LANE_TARGET static void TransposeBlocks(__m512i (&m)[8])
    {
        const __m512i evenBlocks = _mm512_setr_epi64(0, 8, 2, 10, 4, 12, 6, 14);
        const __m512i oddBlocks = _mm512_setr_epi64(1, 9, 3, 11, 5, 13, 7, 15);
        const __m512i evenPairs = _mm512_setr_epi64(0, 1, 8, 9, 4, 5, 12, 13);
        const __m512i oddPairs = _mm512_setr_epi64(2, 3, 10, 11, 6, 7, 14, 15);
        const __m512i lowHalves = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11);
        const __m512i highHalves = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
        __m512i pairs[8], fours[8];
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            pairs[2 * k] = _mm512_permutex2var_epi64(m[2 * k], evenBlocks, m[2 * k + 1]); // blocks 0, 2, 4, 6
            pairs[2 * k + 1] = _mm512_permutex2var_epi64(m[2 * k], oddBlocks, m[2 * k + 1]); // 1, 3, 5, 7
        }
#pragma GCC unroll 2
        for (int half = 0; half < 2; ++half) {
            const __m512i* p = pairs + 4 * half;
            __m512i* f = fours + 4 * half;
            f[0] = _mm512_permutex2var_epi64(p[0], evenPairs, p[2]); // blocks 0 and 4
            f[1] = _mm512_permutex2var_epi64(p[1], evenPairs, p[3]); // 1 and 5
            f[2] = _mm512_permutex2var_epi64(p[0], oddPairs, p[2]); // 2 and 6
            f[3] = _mm512_permutex2var_epi64(p[1], oddPairs, p[3]); // 3 and 7
        }
#pragma GCC unroll 4
        for (int b = 0; b < 4; ++b) {
            m[b] = _mm512_permutex2var_epi64(fours[b], lowHalves, fours[4 + b]);
            m[b + 4] = _mm512_permutex2var_epi64(fours[b], highHalves, fours[4 + b]);
        }
    }

    // Which of the eight blocks of the row's vector v exist.
    CORVANEL_LANE_TARGET static __mmask8 PresentBlocks(std::size_t v, std::size_t blocks)
    {
        const std::size_t first = kVectorBlocks * v;
        return blocks >= first + 8 ? __mmask8(0xff)
            : blocks <= first      ? __mmask8(0)
                                   : __mmask8((1u << (blocks - first)) - 1);
    }
};
