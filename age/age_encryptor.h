// Writes an age file in constant memory: the header, then the plaintext in
// sealed 64 KiB chunks as it comes. It keeps its first failure: every call
// after one, or out of turn (Add or Finish before Start, anything after
// Finish), returns a failure and writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "age_keys.h"
#include "age_primitives.h"
#include "age_result.h"
#include "age_sizes.h"
#include "age_streams.h"
#include "file_key_source.h"

class AgeEncryptor {
public:
    explicit AgeEncryptor(AgeOutput& output);
    AgeEncryptor(const AgeEncryptor&) = delete;
    AgeEncryptor& operator=(const AgeEncryptor&) = delete;
    // Wipes the payload key, the held keys and the plaintext held.
    ~AgeEncryptor();

    // Makes a fresh file key, wraps it for passphrase at workFactor (from
    // kMinWorkFactor to kMaxWorkFactor) and writes the header and the payload
    // nonce.
    AgeResult Start(const std::uint8_t* passphrase, std::size_t passphraseSize, int workFactor);
    // The same with one X25519 stanza for each of recipients (at least one).
    AgeResult Start(const std::vector<X25519Recipient>& recipients);
    // Takes plaintext; writes each chunk it completes once more follows, since
    // only the last chunk is marked so.
    AgeResult Add(const std::uint8_t* bytes, std::size_t count);
    // Writes the last chunk (empty only when the whole plaintext was).
    AgeResult Finish();

    // After Start: the keys that read the file back as written, without
    // deriving any again.
    const HeldKeys& KeysForProof() const { return held_; }

private:
    enum class Stage { kNew, kStarted, kFinished };

    AgeResult WriteStart(const std::uint8_t fileKey[kFileKeySize], const std::string& stanzas);
    AgeResult SealHeld(bool last);
    // Keeps the first failure.
    AgeResult Kept(AgeResult result);

    AgeOutput& output_;
    ChaChaPoly aead_;
    Stage stage_ = Stage::kNew;
    AgeResult failure_ = AgeResult::kOk;
    HeldKeys held_;
    std::uint64_t counter_ = 0;
    std::size_t heldPlain_ = 0;
    std::uint8_t payloadKey_[kDerivedKeySize] = {};
    std::uint8_t plain_[kChunkSize];
    std::uint8_t sealed_[kSealedChunkSize];
};
