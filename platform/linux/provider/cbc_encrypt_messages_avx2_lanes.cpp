// CBC encryption of 16 messages per set of four AVX2 registers
// (rc2_avx2_lanes.h), one message a lane; two such groups go through the
// rounds together, as the blocks of one chain cannot. The windows and rows
// are cbc_encrypt_lane_windows.h's.
//
// Only this file's functions are built for AVX2, and its getter offers them
// only where the processor has it. The short loops over groups are unrolled
// at every optimisation level, for the reason the decryption path gives.
#include "cbc_encrypt_messages_paths.h"

#if defined(__x86_64__) || defined(__i386__)

#include "cbc_encrypt_lane_windows.h"
#include "cpu_features.h"
#include "platform.h"
#include "rc2_avx2_lanes.h"

namespace {

using namespace cbc_encrypt_lane_windows;
using namespace rc2_avx2_lanes;

template <int bits> CORVANEL_AVX2 inline __m256i MixStep(__m256i word, std::uint16_t key, __m256i choice)
{
    return RotateLeft<bits>(_mm256_add_epi16(_mm256_add_epi16(word, _mm256_set1_epi16(short(key))), choice));
}

template <std::size_t groups>
CORVANEL_AVX2 inline void EncryptGroups(
    Lanes (&lanes)[groups], const std::uint16_t* k, const MashTables& tables)
{
    for (int round = 0; round < 16; ++round) {
        const std::uint16_t* key = k + 4 * round;
#pragma GCC unroll 8
        for (Lanes& b : lanes) {
            b.r0 = MixStep<1>(b.r0, key[0], Choice(b.r3, b.r2, b.r1));
            b.r1 = MixStep<2>(b.r1, key[1], Choice(b.r0, b.r3, b.r2));
            b.r2 = MixStep<3>(b.r2, key[2], Choice(b.r1, b.r0, b.r3));
            b.r3 = MixStep<5>(b.r3, key[3], Choice(b.r2, b.r1, b.r0));
        }
        if (round == 4 || round == 10) {
#pragma GCC unroll 8
            for (Lanes& b : lanes) {
                b.r0 = _mm256_add_epi16(b.r0, MashLookup(tables, b.r3));
                b.r1 = _mm256_add_epi16(b.r1, MashLookup(tables, b.r0));
                b.r2 = _mm256_add_epi16(b.r2, MashLookup(tables, b.r1));
                b.r3 = _mm256_add_epi16(b.r3, MashLookup(tables, b.r2));
            }
        }
    }
}

struct Key {
    const Rc2Schedule& schedule;
    MashTables tables;
};

// A row of 16 * groups blocks at a time (cbc_encrypt_lane_windows.h).
template <std::size_t groups> class Rows {
public:
    static constexpr std::size_t kLanes = groups * kGroupBlocks;

    explicit Rows(const Key& key)
        : key_(key)
    {
    }

    CORVANEL_AVX2 void Encrypt(std::uint8_t* row)
    {
        auto* vectors = reinterpret_cast<__m256i*>(row);
#pragma GCC unroll 8
        for (std::size_t g = 0; g < groups; ++g) {
            const Lanes plain = ToLanes(vectors + kGroupVectors * g);
            lanes_[g].r0 = _mm256_xor_si256(lanes_[g].r0, plain.r0);
            lanes_[g].r1 = _mm256_xor_si256(lanes_[g].r1, plain.r1);
            lanes_[g].r2 = _mm256_xor_si256(lanes_[g].r2, plain.r2);
            lanes_[g].r3 = _mm256_xor_si256(lanes_[g].r3, plain.r3);
        }
        EncryptGroups(lanes_, key_.schedule.words, key_.tables);
#pragma GCC unroll 8
        for (std::size_t g = 0; g < groups; ++g) FromLanes(lanes_[g], vectors + kGroupVectors * g);
    }

private:
    const Key& key_;
    Lanes lanes_[groups] = {}; // each lane's last ciphertext block
};

CORVANEL_AVX2 void BuildKey(Key& key)
{
    BuildMashTables(key.tables, key.schedule);
}

void EncryptAvx2Lanes(
    const Rc2Schedule& schedule, std::uint8_t* const* messages, const std::size_t* blocks, std::size_t count)
{
    Key key {schedule, {}};
    BuildKey(key);
    EncryptInWindows<kGroupBlocks, Rows>(key, messages, blocks, count);
    WipeSecret(&key.tables, sizeof key.tables);
}

} // namespace

CbcEncryptMessagesPath CbcEncryptMessagesAvx2LanesPath()
{
    return ProcessorRunsAvx2() ? EncryptAvx2Lanes : nullptr;
}

#else

CbcEncryptMessagesPath CbcEncryptMessagesAvx2LanesPath()
{
    return nullptr;
}

#endif
