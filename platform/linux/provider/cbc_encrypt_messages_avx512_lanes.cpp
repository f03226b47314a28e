// CBC encryption of 32 messages per set of four AVX-512 registers
// (rc2_avx512_lanes.h), one message a lane; two such groups go through the
// rounds together. The windows and rows are cbc_encrypt_lane_windows.h's.
//
// Only this file's functions are built for AVX-512, and its getter offers
// them only where the processor has it. The short loops over groups are
// unrolled at every optimisation level, for the reason the decryption path
// gives.
#include "cbc_encrypt_messages_paths.h"

#if defined(__x86_64__)

#include "cbc_encrypt_lane_windows.h"
#include "cpu_features.h"
#include "platform.h"
#include "rc2_avx512_lanes.h"

namespace {

using namespace cbc_encrypt_lane_windows;
using namespace rc2_avx512_lanes;

template <int bits> CORVANEL_AVX512 inline __m512i MixStep(__m512i word, std::uint16_t key, __m512i choice)
{
    return RotateLeft<bits>(_mm512_add_epi16(_mm512_add_epi16(word, _mm512_set1_epi16(short(key))), choice));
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
            const Lanes plain = ToLanes(key_.transposition, LoadRow(row + kGroupBytes * g));
            lanes_[g].r0 = _mm512_xor_si512(lanes_[g].r0, plain.r0);
            lanes_[g].r1 = _mm512_xor_si512(lanes_[g].r1, plain.r1);
            lanes_[g].r2 = _mm512_xor_si512(lanes_[g].r2, plain.r2);
            lanes_[g].r3 = _mm512_xor_si512(lanes_[g].r3, plain.r3);
        }
        EncryptGroups(lanes_, key_.schedule.words, key_.words);
#pragma GCC unroll 8
        for (std::size_t g = 0; g < groups; ++g)
            StoreRow(FromLanes(key_.transposition, lanes_[g]), row + kGroupBytes * g);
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
