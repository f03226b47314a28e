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

// Decimal without leading zeros, and no more digits than the largest
// accepted factor has.
AgeResult ParseWorkFactor(const std::string& text, int& workFactor)
{
    if (text.empty() || text[0] < '1' || text[0] > '9') return AgeResult::kMalformedHeader;
    for (const char c : text)
        if (c < '0' || c > '9') return AgeResult::kMalformedHeader;
    if (text.size() > 2 || std::stoi(text) > kMaxWorkFactor) return AgeResult::kWorkFactorTooLarge;
    workFactor = std::stoi(text);
    return AgeResult::kOk;
}

} // namespace

AgeResult WrapFileKey(const std::uint8_t fileKey[kFileKeySize], const std::uint8_t* passphrase,
    std::size_t passphraseSize, int workFactor, ScryptStanza& stanza, std::uint8_t wrapKey[kDerivedKeySize])
{
    stanza.workFactor = workFactor;
    if (!RandomBytes(stanza.salt, sizeof stanza.salt)) return AgeResult::kPrimitiveFailed;
    ChaChaPoly aead;
    const bool wrapped = DeriveWrapKey(stanza, passphrase, passphraseSize, wrapKey)
        && aead.Seal(wrapKey, kZeroNonce, fileKey, kFileKeySize, stanza.wrappedFileKey);
    return wrapped ? AgeResult::kOk : AgeResult::kPrimitiveFailed;
}

AgeResult UnwrapFileKey(const ScryptStanza& stanza, const std::uint8_t* passphrase,
    std::size_t passphraseSize, std::uint8_t fileKey[kFileKeySize])
{
    std::uint8_t wrapKey[kDerivedKeySize];
    const AgeResult result = DeriveWrapKey(stanza, passphrase, passphraseSize, wrapKey)
        ? OpenWrappedFileKey(stanza, wrapKey, fileKey)
        : AgeResult::kPrimitiveFailed;
    WipeSecret(wrapKey, sizeof wrapKey);
    return result;
}

AgeResult OpenWrappedFileKey(const ScryptStanza& stanza, const std::uint8_t wrapKey[kDerivedKeySize],
    std::uint8_t fileKey[kFileKeySize])
{
    ChaChaPoly aead;
    return aead.Open(wrapKey, kZeroNonce, stanza.wrappedFileKey, kWrappedFileKeySize, fileKey)
        ? AgeResult::kOk
        : AgeResult::kWrongPassphrase;
}

AgeResult ParseScryptStanza(const AgeStanza& read, ScryptStanza& stanza)
{
    const auto& arguments = read.arguments;
    if (arguments.size() != 3 || arguments[0] != kScryptStanzaType
        || !DecodeUnpaddedBase64(arguments[1], stanza.salt, sizeof stanza.salt))
        return AgeResult::kMalformedHeader;
    const AgeResult factor = ParseWorkFactor(arguments[2], stanza.workFactor);
    if (factor != AgeResult::kOk) return factor;
    if (!DecodeUnpaddedBase64(read.body, stanza.wrappedFileKey, sizeof stanza.wrappedFileKey))
        return AgeResult::kMalformedHeader;
    return AgeResult::kOk;
}

std::string StanzaText(const ScryptStanza& stanza)
{
    return "-> scrypt " + EncodeUnpaddedBase64(stanza.salt, sizeof stanza.salt) + " "
        + std::to_string(stanza.workFactor) + "\n"
        + EncodeUnpaddedBase64(stanza.wrappedFileKey, sizeof stanza.wrappedFileKey) + "\n";
}
