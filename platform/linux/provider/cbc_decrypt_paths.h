// The ways CbcDecrypt can run. Blocks of one message decrypt independently,
// so the fast paths work on several at once; all give the same bytes as the
// one-block-at-a-time reference. CbcDecrypt takes the fastest path that the
// processor runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cbc.h"

enum class DecryptPath {
    OneBlock, // the reference
    TwoBlocks, // two blocks interleaved, for any processor
    SimdLanes, // 16-bit lanes of AVX2 registers, 32 blocks in flight
};

void CbcDecryptOneBlock(const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data, std::size_t blocks);
void CbcDecryptTwoBlocks(
    const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data, std::size_t blocks);
#if defined(__x86_64__) || defined(__i386__)
#define CORVANEL_SIMD_LANES_PATH 1
// Needs a processor with AVX2.
void CbcDecryptSimdLanes(
    const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data, std::size_t blocks);
#endif
