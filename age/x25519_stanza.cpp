#include "x25519_stanza.h"

#include <cstring>

#include "age_primitives.h"
#include "unpadded_base64.h"
#include "wipe.h"

namespace {

// The wrap key is used for one message only, so its nonce is fixed.
constexpr std::uint8_t kZeroNonce[kAeadNonceSize] = {};

// The HKDF salt binds the key to both points: the share, then the recipient.
bool DeriveWrapKey(const std::uint8_t shared[kX25519KeySize], const std::uint8_t share[kX25519KeySize],
    const std::uint8_t recipient[kX25519KeySize], std::uint8_t wrapKey[kDerivedKeySize])
{
    std::uint8_t salt[2 * kX25519KeySize];
    std::memcpy(salt, share, kX25519KeySize);
    std::memcpy(salt + kX25519KeySize, recipient, kX25519KeySize);
    return HkdfSha256(shared, kX25519KeySize, salt, sizeof salt, kX25519Label, wrapKey);
}

} // namespace

AgeResult WrapFileKeyFor(
    const std::uint8_t fileKey[kFileKeySize], const X25519Recipient& recipient, X25519Stanza& stanza)
{
    std::uint8_t ephemeral[kX25519KeySize];
    std::uint8_t shared[kX25519KeySize];
    std::uint8_t wrapKey[kDerivedKeySize];
    ChaChaPoly aead;
    const bool wrapped = RandomBytes(ephemeral, sizeof ephemeral)
        && X25519PublicShare(ephemeral, stanza.share)
        && X25519SharedSecret(ephemeral, recipient.point, shared)
        && DeriveWrapKey(shared, stanza.share, recipient.point, wrapKey)
        && aead.Seal(wrapKey, kZeroNonce, fileKey, kFileKeySize, stanza.wrappedFileKey);
    WipeSecret(ephemeral, sizeof ephemeral);
    WipeSecret(shared, sizeof shared);
    WipeSecret(wrapKey, sizeof wrapKey);
    return wrapped ? AgeResult::kOk : AgeResult::kPrimitiveFailed;
}

AgeResult UnwrapFileKeyWith(
    const X25519Stanza& stanza, const X25519Identity& identity, std::uint8_t fileKey[kFileKeySize])
{
    std::uint8_t recipient[kX25519KeySize];
    std::uint8_t shared[kX25519KeySize];
    std::uint8_t wrapKey[kDerivedKeySize];
    if (!X25519PublicShare(identity.secret, recipient)) return AgeResult::kPrimitiveFailed;
    if (!X25519SharedSecret(identity.secret, stanza.share, shared)) return AgeResult::kMalformedHeader;
    ChaChaPoly aead;
    AgeResult result = AgeResult::kPrimitiveFailed;
    if (DeriveWrapKey(shared, stanza.share, recipient, wrapKey))
        result = aead.Open(wrapKey, kZeroNonce, stanza.wrappedFileKey, kWrappedFileKeySize, fileKey)
            ? AgeResult::kOk
            : AgeResult::kNoMatchingIdentity;
    WipeSecret(shared, sizeof shared);
    WipeSecret(wrapKey, sizeof wrapKey);
    return result;
}

AgeResult ParseX25519Stanza(const AgeStanza& read, X25519Stanza& stanza)
{
    const bool parsed = read.arguments.size() == 2 && read.arguments[0] == kX25519StanzaType
        && DecodeUnpaddedBase64(read.arguments[1], stanza.share, sizeof stanza.share)
        && DecodeUnpaddedBase64(read.body, stanza.wrappedFileKey, sizeof stanza.wrappedFileKey);
    return parsed ? AgeResult::kOk : AgeResult::kMalformedHeader;
}

std::string StanzaText(const X25519Stanza& stanza)
{
    return "-> X25519 " + EncodeUnpaddedBase64(stanza.share, sizeof stanza.share) + "\n"
        + EncodeUnpaddedBase64(stanza.wrappedFileKey, sizeof stanza.wrappedFileKey) + "\n";
}
