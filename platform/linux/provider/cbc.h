// Cipher block chaining over whole RC2 blocks. The chaining value lives in
// the caller's state, so a message may be processed in several calls;
// padding is someone else's job.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rc2.h"

struct CbcChain {
    std::uint8_t value[kCipherBlock];
};

void CbcEncrypt(const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data, std::size_t blocks);
// Runs the fastest decryption path the processor runs (cbc_decrypt_paths.h).
void CbcDecrypt(const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data, std::size_t blocks);
