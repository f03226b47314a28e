// What takes the file key out of a header's stanzas: a passphrase, X25519
// identities, or the keys held from writing the file, for the proof that
// reads it back. Each refuses the headers its kind of key cannot stand for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "age_header.h"
#include "age_keys.h"
#include "age_result.h"
#include "age_sizes.h"
#include "scrypt_stanza.h"

class FileKeySource {
public:
    // kOk with fileKey, or the reason the stanzas give none; fileKey is the
    // caller's to wipe either way.
    virtual AgeResult Unwrap(
        const std::vector<AgeStanza>& stanzas, std::uint8_t fileKey[kFileKeySize]) const = 0;

protected:
    ~FileKeySource() = default;
};

// One scrypt stanza alone, and the work factor checked before scrypt runs.
class PassphraseKey final : public FileKeySource {
public:
    PassphraseKey(const std::uint8_t* passphrase, std::size_t size);
    AgeResult Unwrap(
        const std::vector<AgeStanza>& stanzas, std::uint8_t fileKey[kFileKeySize]) const override;

private:
    const std::uint8_t* passphrase_;
    std::size_t size_;
};

// Any X25519 stanza one of the identities opens; stanzas of other types are
// passed over, a damaged X25519 one refuses the file, and so does a scrypt
// stanza, which stands for a passphrase.
class IdentityKeys final : public FileKeySource {
public:
    explicit IdentityKeys(const std::vector<X25519Identity>& identities);
    AgeResult Unwrap(
        const std::vector<AgeStanza>& stanzas, std::uint8_t fileKey[kFileKeySize]) const override;

private:
    const std::vector<X25519Identity>& identities_;
};

// The keys of a file as it was written, so that reading it back derives
// nothing again. For a passphrase: the stanza written and the key scrypt
// gave, which must open the stanza read as it is. For recipients, which
// need a secret no writer holds: the file key, the stanzas read being as
// many X25519 ones as were written (the header's MAC then proves them).
class HeldKeys final : public FileKeySource {
public:
    HeldKeys() = default;
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;
    ~HeldKeys();

    void HoldPassphraseWrap(const ScryptStanza& stanza, const std::uint8_t wrapKey[kDerivedKeySize]);
    void HoldRecipientsFileKey(std::size_t recipients, const std::uint8_t fileKey[kFileKeySize]);
    AgeResult Unwrap(
        const std::vector<AgeStanza>& stanzas, std::uint8_t fileKey[kFileKeySize]) const override;

private:
    ScryptStanza written_;
    std::uint8_t key_[kDerivedKeySize] = {};
    std::size_t recipients_ = 0;
};
