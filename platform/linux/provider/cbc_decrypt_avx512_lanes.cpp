// CBC decryption of 32 blocks per set of four AVX-512 registers
// (rc2_avx512_lanes.h); two such groups go through the rounds together so
// that the processor always has independent work.
//
// Only this file's functions are built for AVX-512, and its getter offers
// them only where the processor has it. The short loops over groups and
// vectors are unrolled at every optimisation level, for the reason the AVX2
// path gives.
#include "cbc_decrypt_paths.h"

#if defined(__x86_64__)

#include <cstring>

#include "cpu_features.h"
#include "platform.h"
#include "rc2_avx512_lanes.h"

namespace {

using namespace rc2_avx512_lanes;

template <int bits> CORVANEL_AVX512 inline __m512i UnmixStep(__m512i word, std::uint16_t key, __m512i choice)
{
    return _mm512_sub_epi16(_mm512_sub_epi16(RotateRight<bits>(word), _mm512_set1_epi16(short(key))), choice);
}

template <std::size_t groups>
CORVANEL_AVX512 inline void DecryptGroups(Lanes (&lanes)[groups], const std::uint16_t* k, const KeyWords& key)
{
    for (int round = 15; round >= 0; --round) {
        const std::uint16_t* words = k + 4 * round;
#pragma GCC unroll 8
        for (Lanes& b : lanes) {
            b.r3 = UnmixStep<5>(b.r3, words[3], Choice(b.r2, b.r1, b.r0));
            b.r2 = UnmixStep<3>(b.r2, words[2], Choice(b.r1, b.r0, b.r3));
            b.r1 = UnmixStep<2>(b.r1, words[1], Choice(b.r0, b.r3, b.r2));
            b.r0 = UnmixStep<1>(b.r0, words[0], Choice(b.r3, b.r2, b.r1));
        }
        if (round == 11 || round == 5) {
#pragma GCC unroll 8
            for (Lanes& b : lanes) {
                b.r3 = _mm512_sub_epi16(b.r3, MashLookup(key, b.r2));
                b.r2 = _mm512_sub_epi16(b.r2, MashLookup(key, b.r1));
                b.r1 = _mm512_sub_epi16(b.r1, MashLookup(key, b.r0));
                b.r0 = _mm512_sub_epi16(b.r0, MashLookup(key, b.r3));
            }
        }
    }
}

// Which of the eight blocks of the window's vector v exist.
CORVANEL_AVX512 inline __mmask8 PresentBlocks(std::size_t v, std::size_t count)
{
    const std::size_t first = 8 * v;
    return count >= first + 8 ? __mmask8(0xff) : __mmask8((1u << (count - first)) - 1);
}

// Decrypts count blocks, at most 32 * groups, at data in place. chaining is
// the ciphertext block before them and leaves as the last of theirs. Only
// the count blocks are read and written: the lanes beyond them stay empty.
template <std::size_t groups>
CORVANEL_AVX512 inline void DecryptWindow(std::uint8_t* data, std::size_t count, std::int64_t& chaining,
    const Rc2Schedule& schedule, const KeyWords& key, const Transposition& t)
{
    constexpr std::size_t kVectors = groups * 4;
    Row cipher[groups];
#pragma GCC unroll 8
    for (std::size_t v = 0; v < kVectors; ++v)
        cipher[v / 4].vectors[v % 4] = 8 * v < count
            ? _mm512_maskz_loadu_epi64(PresentBlocks(v, count), data + 64 * v)
            : _mm512_setzero_si512();
    std::int64_t last;
    std::memcpy(&last, data + (count - 1) * kCipherBlock, sizeof last);

    const __m512i precedingBlocks = _mm512_setr_epi64(15, 0, 1, 2, 3, 4, 5, 6);
    Lanes lanes[groups];
#pragma GCC unroll 8
    for (std::size_t g = 0; g < groups; ++g) lanes[g] = ToLanes(t, cipher[g]);
    DecryptGroups(lanes, schedule.words, key);
#pragma GCC unroll 8
    for (std::size_t g = 0; g < groups; ++g) {
        const Row plain = FromLanes(t, lanes[g]);
#pragma GCC unroll 4
        for (std::size_t w = 0; w < 4; ++w) {
            const std::size_t v = 4 * g + w;
            if (8 * v >= count) break;
            const __m512i earlier
                = v == 0 ? _mm512_set1_epi64(chaining) : cipher[(v - 1) / 4].vectors[(v - 1) % 4];
            // Each block's ciphertext predecessor: the last block of the
            // vector before, then this vector's first seven.
            const __m512i preceding
                = _mm512_permutex2var_epi64(cipher[g].vectors[w], precedingBlocks, earlier);
            _mm512_mask_storeu_epi64(
                data + 64 * v, PresentBlocks(v, count), _mm512_xor_si512(plain.vectors[w], preceding));
        }
    }
    chaining = last;
}

CORVANEL_AVX512 void DecryptAvx512Lanes(
    const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data, std::size_t blocks)
{
    KeyWords key {_mm512_loadu_si512(schedule.words), _mm512_loadu_si512(schedule.words + 32)};
    const Transposition t = MakeTransposition();
    std::int64_t chaining;
    std::memcpy(&chaining, chain.value, sizeof chaining);
    constexpr std::size_t kGroupBlocks = kGroupLanes;
    constexpr std::size_t kPairBlocks = 2 * kGroupBlocks;
    for (; blocks >= kPairBlocks; blocks -= kPairBlocks, data += kPairBlocks * kCipherBlock)
        DecryptWindow<2>(data, kPairBlocks, chaining, schedule, key, t);
    // The rest in one window: a second group costs less than a second pass.
    if (blocks > kGroupBlocks)
        DecryptWindow<2>(data, blocks, chaining, schedule, key, t);
    else if (blocks > 0)
        DecryptWindow<1>(data, blocks, chaining, schedule, key, t);
    std::memcpy(chain.value, &chaining, sizeof chaining);
    WipeSecret(&key, sizeof key);
}

} // namespace

CbcDecryptPath CbcDecryptAvx512LanesPath()
{
    return ProcessorRunsAvx512() ? DecryptAvx512Lanes : nullptr;
}

#else

CbcDecryptPath CbcDecryptAvx512LanesPath()
{
    return nullptr;
}

#endif
