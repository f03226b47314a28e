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
// Encrypts the blocks[i] blocks at messages[i] in place, each a message of
// its own from a zero chaining value, on the fastest path the processor runs
// (cbc_encrypt_messages_paths.h).
void CbcEncryptMessages(
    const Rc2Schedule& schedule, std::uint8_t* const* messages, const std::size_t* blocks, std::size_t count);
