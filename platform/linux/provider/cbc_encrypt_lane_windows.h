// CBC encryption of many messages on the lanes (lane_rounds.h), for any lane
// vector type V, one message a lane: each is a chain of its own from a zero
// chaining value, so the chains run side by side however few blocks each
// has. The messages go in windows of V::kWindowGroups groups, the rest in one
// window of as many groups as it fills; within a window a block at a time:
// block b of every message is a row, encrypted in place, each lane chained
// from its last block. A message that has ended leaves its lane idle.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cipher_block.h"
#include "lane_rounds.h"
#include "platform.h"

namespace {

// Encrypts rows of groups * V::kGroupBlocks blocks in place, each lane's
// chain going on from the row before.
template <typename V, std::size_t groups> class LaneRows {
public:
    static constexpr std::size_t kLanes = groups * V::kGroupBlocks;

    CORVANEL_LANE_TARGET explicit LaneRows(const Rc2Schedule& schedule, const typename V::Key& key)
        : schedule_(schedule)
        , key_(key)
    {
    }

    CORVANEL_LANE_TARGET void Encrypt(std::uint8_t* row)
    {
        constexpr std::size_t kGroupBytes = V::kGroupBlocks * kCipherBlock;
#pragma GCC unroll 8
        for (std::size_t g = 0; g < groups; ++g) {
            const typename V::Lanes plain
                = V::ToLanes(key_, V::LoadRow(row + kGroupBytes * g, V::kGroupBlocks));
            lanes_[g].r0 ^= plain.r0;
            lanes_[g].r1 ^= plain.r1;
            lanes_[g].r2 ^= plain.r2;
            lanes_[g].r3 ^= plain.r3;
        }
        EncryptGroups<V>(lanes_, schedule_.words, key_);
#pragma GCC unroll 8
        for (std::size_t g = 0; g < groups; ++g)
            V::StoreRow(V::FromLanes(key_, lanes_[g]), row + kGroupBytes * g, V::kGroupBlocks);
    }

private:
    const Rc2Schedule& schedule_;
    const typename V::Key& key_;
    typename V::Lanes lanes_[groups] = {}; // each lane's last ciphertext block
};

// All the messages' blocks are moved into rows first, a register of blocks
// at a time, and back once the rows are encrypted: the moves stay out of the
// chain from one row to the next.
template <typename V, std::size_t groups>
CORVANEL_LANE_TARGET void EncryptWindow(const Rc2Schedule& schedule, const typename V::Key& key,
    std::uint8_t* const* messages, const std::size_t* blocks, std::size_t count)
{
    constexpr std::size_t kLanes = LaneRows<V, groups>::kLanes;
    constexpr std::size_t kRowVectors = kLanes / V::kVectorBlocks;
    // rows[b]: block b of every lane, in lane order.
    typename V::Vector rows[kMostMessageBlocks][kRowVectors];
    for (std::size_t v = 0; v < kRowVectors; ++v) {
        const std::size_t first = v * V::kVectorBlocks;
        const std::size_t present = first >= count ? 0 : std::min(V::kVectorBlocks, count - first);
        typename V::Vector columns[kMostMessageBlocks];
        V::LoadMessages(messages + first, blocks + first, present, columns);
        for (std::size_t b = 0; b < kMostMessageBlocks; ++b) rows[b][v] = columns[b];
    }
    LaneRows<V, groups> lanes(schedule, key);
    const std::size_t longest = *std::max_element(blocks, blocks + count);
    for (std::size_t block = 0; block < longest; ++block)
        lanes.Encrypt(reinterpret_cast<std::uint8_t*>(rows[block]));
    for (std::size_t v = 0; v * V::kVectorBlocks < count; ++v) {
        const std::size_t first = v * V::kVectorBlocks;
        typename V::Vector columns[kMostMessageBlocks];
        for (std::size_t b = 0; b < kMostMessageBlocks; ++b) columns[b] = rows[b][v];
        V::StoreMessages(
            messages + first, blocks + first, std::min(V::kVectorBlocks, count - first), columns);
    }
}

// A CbcEncryptMessagesPath (cbc_encrypt_messages_paths.h).
template <typename V>
CORVANEL_LANE_TARGET void EncryptMessagesInLanes(
    const Rc2Schedule& schedule, std::uint8_t* const* messages, const std::size_t* blocks, std::size_t count)
{
    typename V::Key key = V::MakeKey(schedule);
    constexpr std::size_t kWindowLanes = V::kWindowGroups * V::kGroupBlocks;
    for (; count >= kWindowLanes; count -= kWindowLanes, messages += kWindowLanes, blocks += kWindowLanes)
        EncryptWindow<V, V::kWindowGroups>(schedule, key, messages, blocks, kWindowLanes);
    if (count > 0)
        InFewestGroups<V, V::kWindowGroups>(count, [&](auto groups) {
            EncryptWindow<V, decltype(groups)::value>(schedule, key, messages, blocks, count);
        });
    WipeSecret(&key, sizeof key);
}

} // namespace
