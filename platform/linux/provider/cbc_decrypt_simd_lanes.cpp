// CBC decryption of 16 blocks per set of four AVX2 registers, word j of each
// block in register j, one block per 16-bit lane; two such groups go through
// the rounds together so that the processor always has independent work.
//
// The key-dependent lookup of the mashing rounds is done with byte shuffles
// over the 128-byte key table: on the Zen 3 cores we measured, two 32-bit
// gathers per lookup made the whole path a third slower.
//
// Only this file's functions are built for AVX2, and its getter offers them
// only where the processor has it. The short loops over groups, vectors and tables
// are unrolled at every optimisation level: left as loops, their registers go
// through memory and the path runs at half speed.
#include "cbc_decrypt_paths.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstring>

#include "cpu_features.h"
#include "platform.h"

#define CORVANEL_AVX2 __attribute__((target("avx2")))

namespace {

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

template <int bits> CORVANEL_AVX2 inline __m256i RotateRight(__m256i x)
{
    return _mm256_or_si256(_mm256_srli_epi16(x, bits), _mm256_slli_epi16(x, 16 - bits));
}

// (s & a) | (~s & b)
CORVANEL_AVX2 inline __m256i Choice(__m256i s, __m256i a, __m256i b)
{
    return _mm256_or_si256(_mm256_and_si256(s, a), _mm256_andnot_si256(s, b));
}

template <int bits> CORVANEL_AVX2 inline __m256i UnmixStep(__m256i word, std::uint16_t key, __m256i choice)
{
    return _mm256_sub_epi16(_mm256_sub_epi16(RotateRight<bits>(word), _mm256_set1_epi16(short(key))), choice);
}

template <std::size_t groups>
CORVANEL_AVX2 inline void DecryptGroups(
    Lanes (&lanes)[groups], const std::uint16_t* k, const MashTables& tables)
{
    for (int round = 15; round >= 0; --round) {
        const std::uint16_t* key = k + 4 * round;
#pragma GCC unroll 8
        for (Lanes& b : lanes) {
            b.r3 = UnmixStep<5>(b.r3, key[3], Choice(b.r2, b.r1, b.r0));
            b.r2 = UnmixStep<3>(b.r2, key[2], Choice(b.r1, b.r0, b.r3));
            b.r1 = UnmixStep<2>(b.r1, key[1], Choice(b.r0, b.r3, b.r2));
            b.r0 = UnmixStep<1>(b.r0, key[0], Choice(b.r3, b.r2, b.r1));
        }
        if (round == 11 || round == 5) {
#pragma GCC unroll 8
            for (Lanes& b : lanes) {
                b.r3 = _mm256_sub_epi16(b.r3, MashLookup(tables, b.r2));
                b.r2 = _mm256_sub_epi16(b.r2, MashLookup(tables, b.r1));
                b.r1 = _mm256_sub_epi16(b.r1, MashLookup(tables, b.r0));
                b.r0 = _mm256_sub_epi16(b.r0, MashLookup(tables, b.r3));
            }
        }
    }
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

// The blocks of current each moved up one place, the last block of earlier
// coming in first: the ciphertext that each block is XORed with.
CORVANEL_AVX2 inline __m256i PrecedingBlocks(__m256i earlier, __m256i current)
{
    return _mm256_alignr_epi8(current, _mm256_permute2x128_si256(earlier, current, 0x21), 8);
}

// Which blocks of the window's vector v exist: all bits set in each 64-bit
// element holding one of the count blocks.
CORVANEL_AVX2 inline __m256i PresentBlocks(std::size_t v, std::size_t count)
{
    const auto first = static_cast<long long>(4 * v);
    return _mm256_cmpgt_epi64(_mm256_set1_epi64x(static_cast<long long>(count)),
        _mm256_setr_epi64x(first, first + 1, first + 2, first + 3));
}

// Decrypts count blocks, at most 16 * groups, at data in place. chaining is
// the ciphertext block before them and leaves as the last of theirs. A shorter window reads and writes its
// last vector through a mask and leaves the lanes beyond it empty, so that nothing after the window is
// touched.
template <std::size_t groups>
CORVANEL_AVX2 inline void DecryptWindow(std::uint8_t* data, std::size_t count, std::int64_t& chaining,
    const Rc2Schedule& schedule, const MashTables& tables)
{
    constexpr std::size_t kVectors = groups * kGroupVectors;
    const std::size_t wholeVectors = count / 4;
    __m256i cipher[kVectors];
    auto* vectors = reinterpret_cast<__m256i*>(data);
#pragma GCC unroll 8
    for (std::size_t v = 0; v < kVectors; ++v) {
        if (v < wholeVectors)
            cipher[v] = _mm256_loadu_si256(vectors + v);
        else if (v == wholeVectors && count % 4 != 0)
            cipher[v] = _mm256_maskload_epi64(
                reinterpret_cast<const long long*>(vectors + v), PresentBlocks(v, count));
        else
            cipher[v] = _mm256_setzero_si256();
    }
    std::int64_t last;
    std::memcpy(&last, data + (count - 1) * kCipherBlock, sizeof last);

    Lanes lanes[groups];
#pragma GCC unroll 8
    for (std::size_t g = 0; g < groups; ++g) lanes[g] = ToLanes(cipher + kGroupVectors * g);
    DecryptGroups(lanes, schedule.words, tables);
    __m256i plain[kVectors];
#pragma GCC unroll 8
    for (std::size_t g = 0; g < groups; ++g) FromLanes(lanes[g], plain + kGroupVectors * g);
#pragma GCC unroll 8
    for (std::size_t v = 0; v < kVectors; ++v) {
        const __m256i earlier = v == 0 ? _mm256_set1_epi64x(chaining) : cipher[v - 1];
        plain[v] = _mm256_xor_si256(plain[v], PrecedingBlocks(earlier, cipher[v]));
    }
#pragma GCC unroll 8
    for (std::size_t v = 0; v < kVectors; ++v) {
        if (v < wholeVectors)
            _mm256_storeu_si256(vectors + v, plain[v]);
        else if (v == wholeVectors && count % 4 != 0)
            _mm256_maskstore_epi64(
                reinterpret_cast<long long*>(vectors + v), PresentBlocks(v, count), plain[v]);
    }
    chaining = last;
}

CORVANEL_AVX2 void DecryptSimdLanes(
    const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data, std::size_t blocks)
{
    MashTables tables;
    BuildMashTables(tables, schedule);
    std::int64_t chaining;
    std::memcpy(&chaining, chain.value, sizeof chaining);
    constexpr std::size_t kPairBlocks = 2 * kGroupBlocks;
    for (; blocks >= kPairBlocks; blocks -= kPairBlocks, data += kPairBlocks * kCipherBlock)
        DecryptWindow<2>(data, kPairBlocks, chaining, schedule, tables);
    // The rest in one window: a second group costs less than a second pass.
    if (blocks > kGroupBlocks)
        DecryptWindow<2>(data, blocks, chaining, schedule, tables);
    else if (blocks > 0)
        DecryptWindow<1>(data, blocks, chaining, schedule, tables);
    std::memcpy(chain.value, &chaining, sizeof chaining);
    WipeSecret(&tables, sizeof tables);
}

} // namespace

CbcDecryptPath CbcDecryptSimdLanesPath()
{
    return ProcessorRunsAvx2() ? DecryptSimdLanes : nullptr;
}

#else

CbcDecryptPath CbcDecryptSimdLanesPath()
{
    return nullptr;
}

#endif
