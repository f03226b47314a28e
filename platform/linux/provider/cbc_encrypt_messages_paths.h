// The ways many short messages can be CBC-encrypted at once. Each message is
// a chain of its own from a zero chaining value, so the chains can run side
// by side, one message a lane, however few blocks each has. All paths give
// the same bytes. Each getter returns null where the processor cannot run its
// path: CbcEncryptMessages runs the first one the processor runs, chosen
// once, and tests and benchmarks call each path directly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rc2.h"

// Most blocks of one message: a message slot holds kMostMessageBlocks blocks.
constexpr std::size_t kMostMessageBlocks = 8;

// Encrypts the blocks[i] blocks at messages[i], in place, for count messages.
using CbcEncryptMessagesPath = void (*)(
    const Rc2Schedule& schedule, std::uint8_t* const* messages, const std::size_t* blocks, std::size_t count);

// 32 messages per AVX-512 register set, 64 in flight; null without AVX-512BW.
CbcEncryptMessagesPath CbcEncryptMessagesAvx512LanesPath();
// 16 messages per AVX2 register set, 32 in flight; null without AVX2.
CbcEncryptMessagesPath CbcEncryptMessagesAvx2LanesPath();
// One message after the other; every processor runs it.
CbcEncryptMessagesPath CbcEncryptMessagesOneByOnePath();
