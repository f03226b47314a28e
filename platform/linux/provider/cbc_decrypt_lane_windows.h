// CBC decryption on the lanes (lane_rounds.h), for any lane vector type V.
// A message's blocks decrypt independently: windows of V::kWindowGroups
// groups, the rest in one window of as many groups as it fills, so that the
// processor always has independent work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cbc.h"
#include "lane_rounds.h"
#include "platform.h"

namespace {

// Decrypts count blocks, at most a window of groups, at data in place.
// chaining is the ciphertext block before them and leaves as the last of
// theirs. Only the count blocks are read and written: the lanes beyond them
// stay empty.
template <typename V, std::size_t groups>
CORVANEL_LANE_TARGET inline void DecryptWindow(std::uint8_t* data, std::size_t count, std::int64_t& chaining,
    const Rc2Schedule& schedule, const typename V::Key& key)
{
    constexpr std::size_t kGroupBytes = V::kGroupBlocks * kCipherBlock;
    typename V::Row cipher[groups];
#pragma GCC unroll 8
    for (std::size_t g = 0; g < groups; ++g)
        cipher[g] = V::LoadRow(data + kGroupBytes * g, GroupBlocks<V>(count, g));
    std::int64_t last;
    std::memcpy(&last, data + (count - 1) * kCipherBlock, sizeof last);

    typename V::Lanes lanes[groups];
#pragma GCC unroll 8
    for (std::size_t g = 0; g < groups; ++g) lanes[g] = V::ToLanes(key, cipher[g]);
    DecryptGroups<V>(lanes, schedule.words, key);
    typename V::Vector earlier = V::BroadcastBlock(chaining);
#pragma GCC unroll 8
    for (std::size_t g = 0; g < groups; ++g) {
        typename V::Row plain = V::FromLanes(key, lanes[g]);
#pragma GCC unroll 4
        for (std::size_t w = 0; w < 4; ++w) {
            plain.vectors[w] ^= V::Preceding(earlier, cipher[g].vectors[w]);
            earlier = cipher[g].vectors[w];
        }
        V::StoreRow(plain, data + kGroupBytes * g, GroupBlocks<V>(count, g));
    }
    chaining = last;
}

// A CbcDecryptPath (cbc_decrypt_paths.h).
template <typename V>
CORVANEL_LANE_TARGET void DecryptInLanes(
    const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data, std::size_t blocks)
{
    typename V::Key key = V::MakeKey(schedule);
    std::int64_t chaining;
    std::memcpy(&chaining, chain.value, sizeof chaining);
    constexpr std::size_t kWindowBlocks = V::kWindowGroups * V::kGroupBlocks;
    for (; blocks >= kWindowBlocks; blocks -= kWindowBlocks, data += kWindowBlocks * kCipherBlock)
        DecryptWindow<V, V::kWindowGroups>(data, kWindowBlocks, chaining, schedule, key);
    if (blocks > 0)
        InFewestGroups<V, V::kWindowGroups>(blocks, [&](auto groups) {
            DecryptWindow<V, decltype(groups)::value>(data, blocks, chaining, schedule, key);
        });
    std::memcpy(chain.value, &chaining, sizeof chaining);
    WipeSecret(&key, sizeof key);
}

} // namespace
