// The payload's STREAM construction: a key derived from the file key and the
// payload nonce, and for each 64 KiB chunk an AEAD nonce of an 11-byte
// big-endian counter and a last-chunk flag.
#pragma once

#include <cstdint>

#include "age_sizes.h"

bool DerivePayloadKey(const std::uint8_t fileKey[kFileKeySize], const std::uint8_t nonce[kPayloadNonceSize],
    std::uint8_t payloadKey[kDerivedKeySize]);

void ChunkNonce(std::uint64_t counter, bool last, std::uint8_t nonce[kAeadNonceSize]);
