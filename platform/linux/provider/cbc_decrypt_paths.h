// The ways CBC decryption can run. Blocks of one message decrypt
// independently, so each path works on several at once; all give the same
// bytes and leave the same chaining value. Each getter returns null where
// the processor cannot run its path: CbcDecrypt runs the first one of them
// the processor runs, chosen once, and tests and benchmarks call each path
// directly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cbc.h"

using CbcDecryptPath
    = void (*)(const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data, std::size_t blocks);

// 16-bit lanes of AVX-512 registers, 64 blocks in flight; null without
// AVX-512BW.
CbcDecryptPath CbcDecryptAvx512LanesPath();
// 16-bit lanes of AVX2 registers, 32 blocks in flight; null without AVX2.
CbcDecryptPath CbcDecryptSimdLanesPath();
// Two blocks interleaved; every processor runs it.
CbcDecryptPath CbcDecryptTwoBlocksPath();
