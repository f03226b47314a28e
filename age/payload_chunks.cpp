#include "payload_chunks.h"

#include "age_primitives.h"

bool DerivePayloadKey(const std::uint8_t fileKey[kFileKeySize], const std::uint8_t nonce[kPayloadNonceSize],
    std::uint8_t payloadKey[kDerivedKeySize])
{
    return HkdfSha256(fileKey, kFileKeySize, nonce, kPayloadNonceSize, "payload", payloadKey);
}

void ChunkNonce(std::uint64_t counter, bool last, std::uint8_t nonce[kAeadNonceSize])
{
    // A 64-bit count of 64 KiB chunks never reaches the counter's top three
    // bytes.
    for (std::size_t i = 0; i < kAeadNonceSize - 1; ++i) {
        const std::size_t shift = 8 * (kAeadNonceSize - 2 - i);
        nonce[i] = shift < 64 ? static_cast<std::uint8_t>(counter >> shift) : 0;
    }
    nonce[kAeadNonceSize - 1] = last ? 1 : 0;
}
