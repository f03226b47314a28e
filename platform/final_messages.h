// Many short messages in one call, each encrypted or decrypted as a whole
// message of its own, as a final cipher call on it alone would: the platform
// runs as many at once as suits its provider (kFinalMessagesAtOnce, from
// crypto_api.h), ours side by side, the platform's one call at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "crypto_api.h"

// The room each message to encrypt has: seven blocks and the one that
// padding adds.
constexpr std::size_t kFinalMessageCapacity = 64;

// Encrypts count messages (at most kFinalMessagesAtOnce): messages[i] holds
// counts[i] bytes, with room for kFinalMessageCapacity, and counts[i] becomes
// the length of its ciphertext. The messages are taken in order: on failure
// done is the number encrypted before the one that failed, whose count holds
// what the call left there, and GetLastError gives the code.
bool EncryptFinalMessages(
    KeyHandle key, std::uint8_t* const* messages, ByteCount* counts, std::size_t count, std::size_t& done);

// Decrypts count messages (at most kFinalMessagesAtOnce) lying back to back
// at data, counts[i] bytes each; each plaintext stays at the start of its
// message's place, counts[i] its length. Failures as for encryption; the
// failing message's count is as it was given.
bool DecryptFinalMessages(
    KeyHandle key, std::uint8_t* data, ByteCount* counts, std::size_t count, std::size_t& done);
