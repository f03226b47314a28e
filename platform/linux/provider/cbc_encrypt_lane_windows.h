// What the lane paths of CBC encryption share (cbc_encrypt_messages_paths.h).
// The messages go in windows of two groups of lanes, the rest in one window
// of one group or two; within a window a block at a time: block b of every
// message that has one is gathered into a row, the path's Rows encrypts the
// row in place, each lane chained from its last block, and the row is
// scattered back. A message that has ended leaves its lane idle. This part
// is plain code, built for the baseline; only the paths' Rows::Encrypt needs
// their instruction set.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cipher_block.h"

namespace cbc_encrypt_lane_windows {

// Rows is made from the key with every lane's chaining value zero, and
// Rows::Encrypt takes a row of kLanes blocks.
template <typename Rows, typename Key>
void EncryptWindow(
    const Key& key, std::uint8_t* const* messages, const std::size_t* blocks, std::size_t count)
{
    constexpr std::size_t kLanes = Rows::kLanes;
    alignas(64) std::uint8_t row[kLanes * kCipherBlock] = {};
    Rows rows(key);
    const std::size_t longest = *std::max_element(blocks, blocks + count);
    for (std::size_t block = 0; block < longest; ++block) {
        const std::size_t offset = block * kCipherBlock;
        for (std::size_t i = 0; i < count && i < kLanes; ++i)
            if (block < blocks[i]) std::memcpy(row + i * kCipherBlock, messages[i] + offset, kCipherBlock);
        rows.Encrypt(row);
        for (std::size_t i = 0; i < count && i < kLanes; ++i)
            if (block < blocks[i]) std::memcpy(messages[i] + offset, row + i * kCipherBlock, kCipherBlock);
    }
}

// Rows<groups> holds groups groups of groupLanes lanes.
template <std::size_t groupLanes, template <std::size_t> class Rows, typename Key>
void EncryptInWindows(
    const Key& key, std::uint8_t* const* messages, const std::size_t* blocks, std::size_t count)
{
    constexpr std::size_t kPairLanes = 2 * groupLanes;
    for (; count > groupLanes;
         count -= std::min(count, kPairLanes), messages += kPairLanes, blocks += kPairLanes)
        EncryptWindow<Rows<2>>(key, messages, blocks, std::min(count, kPairLanes));
    if (count > 0) EncryptWindow<Rows<1>>(key, messages, blocks, count);
}

} // namespace cbc_encrypt_lane_windows
