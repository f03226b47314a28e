// The RC2 lanes (lane_rounds.h) on AVX2: a group is 16 blocks in four
// registers, word j of each block in register j, one block per 16-bit lane.
// What differs between instruction sets: the key lookup of the mashing
// rounds, and moving blocks between memory and lanes. Included only by files
// whose functions are built for AVX2, which CORVANEL_LANE_TARGET names.
//
// The key-dependent lookup of the mashing rounds is done with byte shuffles
// over the 128-byte key table: on the Zen 3 cores we measured, two 32-bit
// gathers per lookup made the whole path a third slower.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "cbc_encrypt_messages_paths.h"
#include "lane_shape.h"
#include "rc2.h"

#define CORVANEL_LANE_TARGET __attribute__((target("avx2")))

struct Avx2LaneVectors : LaneShape<32> {
    // Groups in flight in one window: of two to four, four ran fastest on
    // Zen 4 (bench/), though with the key tables they want more registers
    // than AVX2 has.
    static constexpr std::size_t kWindowGroups = 4;

    // The low and the high bytes of the 64 key words as four 16-byte tables
    // each, every table in both halves of a register. Table s holds the
    // bytes of key words 16s to 16s+15 XORed with those of table s-1: a
    // lookup shuffles with every table whose range starts at or below the
    // index and XORs the results, which leaves exactly the wanted byte.
    struct Key {
        __m256i low[4];
        __m256i high[4];
    };

    CORVANEL_LANE_TARGET static Key MakeKey(const Rc2Schedule& schedule)
    {
        // Within each half, the low bytes of its eight words first, then the
        // high bytes; then the halves' low bytes together, and high bytes.
        const __m256i splitBytes = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 0,
            2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
        Key key;
        __m256i previous = _mm256_setzero_si256();
#pragma GCC unroll 4
        for (int s = 0; s < 4; ++s) {
            const __m256i words
                = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(schedule.words + 16 * s));
            const __m256i bytes = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(words, splitBytes), 0xd8);
            const __m256i table = _mm256_xor_si256(bytes, previous);
            key.low[s] = _mm256_permute2x128_si256(table, table, 0x00);
            key.high[s] = _mm256_permute2x128_si256(table, table, 0x11);
            previous = bytes;
        }
        return key;
    }

    // The key word indexed by the low six bits of each lane.
    CORVANEL_LANE_TARGET static Vector MashLookup(const Key& key, Vector lanes)
    {
        // The index in both bytes of each lane: the low byte looks up the
        // low byte of the word, the high byte the high one.
        const __m256i index = _mm256_mullo_epi16(__m256i(lanes & 63), _mm256_set1_epi16(0x0101));
        // Indices below table s's range go negative, which the shuffle
        // turns into zero bytes.
        __m256i low = _mm256_shuffle_epi8(key.low[0], index);
        __m256i high = _mm256_shuffle_epi8(key.high[0], index);
#pragma GCC unroll 4
        for (int s = 1; s < 4; ++s) {
            const __m256i shifted = _mm256_sub_epi8(index, _mm256_set1_epi8(char(16 * s)));
            low = _mm256_xor_si256(low, _mm256_shuffle_epi8(key.low[s], shifted));
            high = _mm256_xor_si256(high, _mm256_shuffle_epi8(key.high[s], shifted));
        }
        return Vector(_mm256_blendv_epi8(low, high, _mm256_set1_epi16(short(0xff00))));
    }

    // The first blocks of a group, blocks of them: whole registers loaded
    // as they are, the one cut short through a mask, which touches nothing
    // beyond, and the rest empty.
    CORVANEL_LANE_TARGET static Row LoadRow(const std::uint8_t* bytes, std::size_t blocks)
    {
        Row row;
        const auto* vectors = reinterpret_cast<const __m256i*>(bytes);
#pragma GCC unroll 4
        for (std::size_t v = 0; v < 4; ++v) {
            if (blocks >= kVectorBlocks * (v + 1))
                row.vectors[v] = Vector(_mm256_loadu_si256(vectors + v));
            else if (blocks > kVectorBlocks * v)
                row.vectors[v] = Vector(_mm256_maskload_epi64(
                    reinterpret_cast<const long long*>(vectors + v), PresentBlocks(v, blocks)));
            else
                row.vectors[v] = Vector {};
        }
        return row;
    }

    CORVANEL_LANE_TARGET static void StoreRow(const Row& row, std::uint8_t* bytes, std::size_t blocks)
    {
        auto* vectors = reinterpret_cast<__m256i*>(bytes);
#pragma GCC unroll 4
        for (std::size_t v = 0; v < 4; ++v) {
            if (blocks >= kVectorBlocks * (v + 1))
                _mm256_storeu_si256(vectors + v, __m256i(row.vectors[v]));
            else if (blocks > kVectorBlocks * v)
                _mm256_maskstore_epi64(reinterpret_cast<long long*>(vectors + v), PresentBlocks(v, blocks),
                    __m256i(row.vectors[v]));
        }
    }

    CORVANEL_LANE_TARGET static Lanes ToLanes(const Key&, const Row& row)
    {
        const __m256i pairWords = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1,
            8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
        __m256i r[4];
#pragma GCC unroll 4
        for (int v = 0; v < 4; ++v) r[v] = _mm256_shuffle_epi8(__m256i(row.vectors[v]), pairWords);
        Transpose(r[0], r[1], r[2], r[3]);
        return {Vector(r[0]), Vector(r[1]), Vector(r[2]), Vector(r[3])};
    }

    CORVANEL_LANE_TARGET static Row FromLanes(const Key&, Lanes lanes)
    {
        const __m256i blockWords = _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15, 0,
            1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
        __m256i r[4] = {__m256i(lanes.r0), __m256i(lanes.r1), __m256i(lanes.r2), __m256i(lanes.r3)};
        Transpose(r[0], r[1], r[2], r[3]);
        Row row;
#pragma GCC unroll 4
        for (int v = 0; v < 4; ++v) row.vectors[v] = Vector(_mm256_shuffle_epi8(r[v], blockWords));
        return row;
    }

    // The blocks of four messages (present of them, the rest empty), block
    // b of each in register b, message j in place j; each message read
    // through a mask of its blocks, which touches nothing beyond them.
    CORVANEL_LANE_TARGET static void LoadMessages(const std::uint8_t* const* messages,
        const std::size_t* blocks, std::size_t present, Vector (&columns)[kMostMessageBlocks])
    {
        __m256i m[2][kVectorBlocks];
#pragma GCC unroll 4
        for (std::size_t j = 0; j < kVectorBlocks; ++j) {
#pragma GCC unroll 2
            for (std::size_t half = 0; half < 2; ++half)
                m[half][j] = j < present
                    ? _mm256_maskload_epi64(reinterpret_cast<const long long*>(messages[j]) + 4 * half,
                        PresentBlocks(half, blocks[j]))
                    : _mm256_setzero_si256();
        }
#pragma GCC unroll 2
        for (std::size_t half = 0; half < 2; ++half) {
            TransposeBlocks(m[half]);
#pragma GCC unroll 4
            for (std::size_t b = 0; b < kVectorBlocks; ++b) columns[4 * half + b] = Vector(m[half][b]);
        }
    }

    // The other way: each message's blocks written back through its mask.
    CORVANEL_LANE_TARGET static void StoreMessages(std::uint8_t* const* messages, const std::size_t* blocks,
        std::size_t present, const Vector (&columns)[kMostMessageBlocks])
    {
        __m256i m[2][kVectorBlocks];
#pragma GCC unroll 2
        for (std::size_t half = 0; half < 2; ++half) {
#pragma GCC unroll 4
            for (std::size_t b = 0; b < kVectorBlocks; ++b) m[half][b] = __m256i(columns[4 * half + b]);
            TransposeBlocks(m[half]);
        }
#pragma GCC unroll 4
        for (std::size_t j = 0; j < present; ++j) {
#pragma GCC unroll 2
            for (std::size_t half = 0; half < 2; ++half)
                _mm256_maskstore_epi64(reinterpret_cast<long long*>(messages[j]) + 4 * half,
                    PresentBlocks(half, blocks[j]), m[half][j]);
        }
    }

    // The block in every place of a register.
    CORVANEL_LANE_TARGET static Vector BroadcastBlock(std::int64_t block)
    {
        return Vector(_mm256_set1_epi64x(block));
    }

    // The blocks of current each moved up one place, the last block of
    // earlier coming in first: the ciphertext each block is XORed with.
    CORVANEL_LANE_TARGET static Vector Preceding(Vector earlier, Vector current)
    {
        const __m256i c = __m256i(current);
        return Vector(_mm256_alignr_epi8(c, _mm256_permute2x128_si256(__m256i(earlier), c, 0x21), 8));
    }

private:
    static_assert(kMostMessageBlocks == 2 * kVectorBlocks, "a message's blocks fill two registers");

    // The 4 x 4 blocks transposed: block b of register j to block j of
    // register b.
    CORVANEL_LANE_TARGET static void TransposeBlocks(__m256i (&m)[4])
    {
        const __m256i even01 = _mm256_unpacklo_epi64(m[0], m[1]), odd01 = _mm256_unpackhi_epi64(m[0], m[1]);
        const __m256i even23 = _mm256_unpacklo_epi64(m[2], m[3]), odd23 = _mm256_unpackhi_epi64(m[2], m[3]);
        m[0] = _mm256_permute2x128_si256(even01, even23, 0x20);
        m[1] = _mm256_permute2x128_si256(odd01, odd23, 0x20);
        m[2] = _mm256_permute2x128_si256(even01, even23, 0x31);
        m[3] = _mm256_permute2x128_si256(odd01, odd23, 0x31);
    }

    // Which blocks of the row's vector v exist: all bits set in each 64-bit
    // element holding one of the blocks.
    CORVANEL_LANE_TARGET static __m256i PresentBlocks(std::size_t v, std::size_t blocks)
    {
        const auto first = static_cast<long long>(kVectorBlocks * v);
        return _mm256_cmpgt_epi64(_mm256_set1_epi64x(static_cast<long long>(blocks)),
            _mm256_setr_epi64x(first, first + 1, first + 2, first + 3));
    }

    // Four registers of four blocks each into words: within each 128-bit
    // half, word j of its two blocks into 32-bit element j, then the 4x4
    // elements transposed across the registers. Its own inverse.
    CORVANEL_LANE_TARGET static void Transpose(__m256i& a, __m256i& b, __m256i& c, __m256i& d)
    {
        const __m256i ab0 = _mm256_unpacklo_epi32(a, b), ab1 = _mm256_unpackhi_epi32(a, b);
        const __m256i cd0 = _mm256_unpacklo_epi32(c, d), cd1 = _mm256_unpackhi_epi32(c, d);
        a = _mm256_unpacklo_epi64(ab0, cd0);
        b = _mm256_unpackhi_epi64(ab0, cd0);
        c = _mm256_unpacklo_epi64(ab1, cd1);
        d = _mm256_unpackhi_epi64(ab1, cd1);
    }
};
