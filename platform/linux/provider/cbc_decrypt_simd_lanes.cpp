// CBC decryption of 16 blocks per set of four AVX2 registers
// (rc2_avx2_lanes.h); two such groups go through the rounds together so that
// the processor always has independent work.
//
// Only this file's functions are built for AVX2, and its getter offers them
// only where the processor has it. The short loops over groups, vectors and tables
// are unrolled at every optimisation level: left as loops, their registers go
// through memory and the path runs at half speed.
#include "cbc_decrypt_paths.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cstring>

#include "cpu_features.h"
#include "platform.h"
#include "rc2_avx2_lanes.h"

namespace {

using namespace rc2_avx2_lanes;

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
