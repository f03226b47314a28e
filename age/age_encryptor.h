// Writes an age file for a passphrase in constant memory: the header, then
// the plaintext in sealed 64 KiB chunks as it comes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "age_primitives.h"
#include "age_result.h"
#include "age_sizes.h"
#include "age_streams.h"

class AgeEncryptor {
public:
    explicit AgeEncryptor(AgeOutput& output);
    AgeEncryptor(const AgeEncryptor&) = delete;
    AgeEncryptor& operator=(const AgeEncryptor&) = delete;
    // Wipes the payload key and the plaintext held.
    ~AgeEncryptor();

    // Makes a fresh file key, wraps it for passphrase at workFactor (from
    // kMinWorkFactor to kMaxWorkFactor) and writes the header and the payload
    // nonce.
    AgeResult Start(const std::uint8_t* passphrase, std::size_t passphraseSize, int workFactor);
    // Takes plaintext; writes each chunk it completes once more follows, since
    // only the last chunk is marked so.
    AgeResult Add(const std::uint8_t* bytes, std::size_t count);
    // Writes the last chunk (empty only when the whole plaintext was).
    AgeResult Finish();

private:
    AgeResult SealHeld(bool last);

    AgeOutput& output_;
    ChaChaPoly aead_;
    std::uint64_t counter_ = 0;
    std::size_t held_ = 0;
    std::uint8_t payloadKey_[kDerivedKeySize] = {};
    std::uint8_t plain_[kChunkSize];
    std::uint8_t sealed_[kSealedChunkSize];
};
