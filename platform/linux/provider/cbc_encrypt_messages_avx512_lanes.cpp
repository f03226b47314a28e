// CBC encryption of 32 messages per set of four AVX-512 registers, word j of
// each message's current block in register j, one message per 16-bit lane;
// two such groups go through the rounds together. The mashing rounds' key
// lookup is one two-table word permutation, which reads just the low six bits
// of each lane: the 64 key words fill two registers exactly.
//
// Only this file's functions are built for AVX-512, and its getter offers
// them only where the processor has it. The short loops over groups are
// unrolled at every optimisation level, for the reason the decryption path
// gives.
#include "cbc_encrypt_messages_paths.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include "cbc_encrypt_lane_windows.h"
#include "cpu_features.h"
#include "platform.h"

#define CORVANEL_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace {

using namespace cbc_encrypt_lane_windows;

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

// (s & a) | (~s & b): each bit of s chooses between a and b.
CORVANEL_AVX512 inline __m512i Choice(__m512i s, __m512i a, __m512i b)
{
    return _mm512_ternarylogic_epi32(s, a, b, 0xca);
}

template <int bits> CORVANEL_AVX512 inline __m512i MixStep(__m512i word, std::uint16_t key, __m512i choice)
{
    return RotateLeft<bits>(_mm512_add_epi16(_mm512_add_epi16(word, _mm512_set1_epi16(short(key))), choice));
}

CORVANEL_AVX512 inline __m512i MashLookup(const KeyWords& key, __m512i lanes)
{
    return _mm512_permutex2var_epi16(key.low, lanes, key.high);
}

template <std::size_t groups>
CORVANEL_AVX512 inline void EncryptGroups(Lanes (&lanes)[groups], const std::uint16_t* k, const KeyWords& key)
{
    for (int round = 0; round < 16; ++round) {
        const std::uint16_t* words = k + 4 * round;
#pragma GCC unroll 8
        for (Lanes& b : lanes) {
            b.r0 = MixStep<1>(b.r0, words[0], Choice(b.r3, b.r2, b.r1));
            b.r1 = MixStep<2>(b.r1, words[1], Choice(b.r0, b.r3, b.r2));
            b.r2 = MixStep<3>(b.r2, words[2], Choice(b.r1, b.r0, b.r3));
            b.r3 = MixStep<5>(b.r3, words[3], Choice(b.r2, b.r1, b.r0));
        }
        if (round == 4 || round == 10) {
#pragma GCC unroll 8
            for (Lanes& b : lanes) {
                b.r0 = _mm512_add_epi16(b.r0, MashLookup(key, b.r3));
                b.r1 = _mm512_add_epi16(b.r1, MashLookup(key, b.r0));
                b.r2 = _mm512_add_epi16(b.r2, MashLookup(key, b.r1));
                b.r3 = _mm512_add_epi16(b.r3, MashLookup(key, b.r2));
            }
        }
    }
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

CORVANEL_AVX512 inline Lanes ToLanes(const Transposition& t, const std::uint8_t* row)
{
    const __m512i a = _mm512_loadu_si512(row), b = _mm512_loadu_si512(row + 64);
    const __m512i c = _mm512_loadu_si512(row + 128), d = _mm512_loadu_si512(row + 192);
    const __m512i x01 = _mm512_permutex2var_epi16(a, t.words01, b);
    const __m512i y01 = _mm512_permutex2var_epi16(c, t.words01, d);
    const __m512i x23 = _mm512_permutex2var_epi16(a, t.words23, b);
    const __m512i y23 = _mm512_permutex2var_epi16(c, t.words23, d);
    return {_mm512_permutex2var_epi64(x01, t.lowHalves, y01),
        _mm512_permutex2var_epi64(x01, t.highHalves, y01), _mm512_permutex2var_epi64(x23, t.lowHalves, y23),
        _mm512_permutex2var_epi64(x23, t.highHalves, y23)};
}

CORVANEL_AVX512 inline void FromLanes(const Transposition& t, const Lanes& lanes, std::uint8_t* row)
{
    const __m512i x01 = _mm512_permutex2var_epi64(lanes.r0, t.lowHalves, lanes.r1);
    const __m512i y01 = _mm512_permutex2var_epi64(lanes.r0, t.highHalves, lanes.r1);
    const __m512i x23 = _mm512_permutex2var_epi64(lanes.r2, t.lowHalves, lanes.r3);
    const __m512i y23 = _mm512_permutex2var_epi64(lanes.r2, t.highHalves, lanes.r3);
    _mm512_storeu_si512(row, _mm512_permutex2var_epi16(x01, t.firstBlocks, x23));
    _mm512_storeu_si512(row + 64, _mm512_permutex2var_epi16(x01, t.lastBlocks, x23));
    _mm512_storeu_si512(row + 128, _mm512_permutex2var_epi16(y01, t.firstBlocks, y23));
    _mm512_storeu_si512(row + 192, _mm512_permutex2var_epi16(y01, t.lastBlocks, y23));
}

struct Key {
    const Rc2Schedule& schedule;
    KeyWords words;
    Transposition transposition;
};

// A row of 32 * groups blocks at a time (cbc_encrypt_lane_windows.h).
template <std::size_t groups> class Rows {
public:
    static constexpr std::size_t kLanes = groups * kGroupLanes;

    explicit Rows(const Key& key)
        : key_(key)
    {
    }

    CORVANEL_AVX512 void Encrypt(std::uint8_t* row)
    {
        constexpr std::size_t kGroupBytes = kGroupLanes * kCipherBlock;
#pragma GCC unroll 8
        for (std::size_t g = 0; g < groups; ++g) {
            const Lanes plain = ToLanes(key_.transposition, row + kGroupBytes * g);
            lanes_[g].r0 = _mm512_xor_si512(lanes_[g].r0, plain.r0);
            lanes_[g].r1 = _mm512_xor_si512(lanes_[g].r1, plain.r1);
            lanes_[g].r2 = _mm512_xor_si512(lanes_[g].r2, plain.r2);
            lanes_[g].r3 = _mm512_xor_si512(lanes_[g].r3, plain.r3);
        }
        EncryptGroups(lanes_, key_.schedule.words, key_.words);
#pragma GCC unroll 8
        for (std::size_t g = 0; g < groups; ++g)
            FromLanes(key_.transposition, lanes_[g], row + kGroupBytes * g);
    }

private:
    const Key& key_;
    Lanes lanes_[groups] = {}; // each lane's last ciphertext block
};

CORVANEL_AVX512 void BuildKey(Key& key)
{
    key.words = {_mm512_loadu_si512(key.schedule.words), _mm512_loadu_si512(key.schedule.words + 32)};
    key.transposition = MakeTransposition();
}

void EncryptAvx512Lanes(
    const Rc2Schedule& schedule, std::uint8_t* const* messages, const std::size_t* blocks, std::size_t count)
{
    Key key {schedule, {}, {}};
    BuildKey(key);
    EncryptInWindows<kGroupLanes, Rows>(key, messages, blocks, count);
    WipeSecret(&key.words, sizeof key.words);
}

} // namespace

CbcEncryptMessagesPath CbcEncryptMessagesAvx512LanesPath()
{
    return ProcessorRunsAvx512() ? EncryptAvx512Lanes : nullptr;
}

#else

CbcEncryptMessagesPath CbcEncryptMessagesAvx512LanesPath()
{
    return nullptr;
}

#endif
