#include "scrypt_stanza.h"

#include <cstring>

#include "age_primitives.h"
#include "unpadded_base64.h"
#include "wipe.h"

namespace {

// The wrap key's salt is the label followed by the stanza's own salt.
bool DeriveWrapKey(const ScryptStanza& stanza, const std::uint8_t* passphrase, std::size_t passphraseSize,
    std::uint8_t wrapKey[kDerivedKeySize])
{
    constexpr std::size_t kLabelSize = sizeof kScryptSaltLabel - 1;
    std::uint8_t salt[kLabelSize + kScryptSaltSize];
    std::memcpy(salt, kScryptSaltLabel, kLabelSize);
    std::memcpy(salt + kLabelSize, stanza.salt, kScryptSaltSize);
    return Scrypt(passphrase, passphraseSize, salt, sizeof salt, stanza.workFactor, wrapKey);
}

// The wrap key is used for one message only, so its nonce is fixed.
constexpr std::uint8_t kZeroNonce[kAeadNonceSize] = {};

} // namespace

AgeResult WrapFileKey(const std::uint8_t fileKey[kFileKeySize], const std::uint8_t* passphrase,
    std::size_t passphraseSize, int workFactor, ScryptStanza& stanza)
{
    stanza.workFactor = workFactor;
    if (!RandomBytes(stanza.salt, sizeof stanza.salt)) return AgeResult::kPrimitiveFailed;
    std::uint8_t wrapKey[kDerivedKeySize];
    ChaChaPoly aead;
    const bool wrapped = DeriveWrapKey(stanza, passphrase, passphraseSize, wrapKey)
        && aead.Seal(wrapKey, kZeroNonce, fileKey, kFileKeySize, stanza.wrappedFileKey);
    WipeSecret(wrapKey, sizeof wrapKey);
    return wrapped ? AgeResult::kOk : AgeResult::kPrimitiveFailed;
}

AgeResult UnwrapFileKey(const ScryptStanza& stanza, const std::uint8_t* passphrase,
    std::size_t passphraseSize, std::uint8_t fileKey[kFileKeySize])
{
    std::uint8_t wrapKey[kDerivedKeySize];
    if (!DeriveWrapKey(stanza, passphrase, passphraseSize, wrapKey)) {
        WipeSecret(wrapKey, sizeof wrapKey);
        return AgeResult::kPrimitiveFailed;
    }
    ChaChaPoly aead;
    const bool opened = aead.Open(wrapKey, kZeroNonce, stanza.wrappedFileKey, kWrappedFileKeySize, fileKey);
    WipeSecret(wrapKey, sizeof wrapKey);
    return opened ? AgeResult::kOk : AgeResult::kWrongPassphrase;
}

std::string StanzaText(const ScryptStanza& stanza)
{
    return "-> scrypt " + EncodeUnpaddedBase64(stanza.salt, sizeof stanza.salt) + " "
        + std::to_string(stanza.workFactor) + "\n"
        + EncodeUnpaddedBase64(stanza.wrappedFileKey, sizeof stanza.wrappedFileKey) + "\n";
}
