#include "file_key_source.h"

#include <cstring>

#include "wipe.h"
#include "x25519_stanza.h"

namespace {

// A scrypt stanza must be the only one: it alone stands for whoever knows
// the passphrase.
AgeResult TheOnlyScryptStanza(const std::vector<AgeStanza>& stanzas, ScryptStanza& stanza)
{
    if (stanzas.size() != 1 || stanzas[0].arguments[0] != kScryptStanzaType)
        return AgeResult::kNotPassphraseFile;
    return ParseScryptStanza(stanzas[0], stanza);
}

bool HasScryptStanza(const std::vector<AgeStanza>& stanzas)
{
    for (const AgeStanza& stanza : stanzas)
        if (stanza.arguments[0] == kScryptStanzaType) return true;
    return false;
}

} // namespace

PassphraseKey::PassphraseKey(const std::uint8_t* passphrase, std::size_t size)
    : passphrase_(passphrase)
    , size_(size)
{
}

AgeResult PassphraseKey::Unwrap(
    const std::vector<AgeStanza>& stanzas, std::uint8_t fileKey[kFileKeySize]) const
{
    ScryptStanza stanza;
    const AgeResult parsed = TheOnlyScryptStanza(stanzas, stanza);
    return parsed == AgeResult::kOk ? UnwrapFileKey(stanza, passphrase_, size_, fileKey) : parsed;
}

IdentityKeys::IdentityKeys(const std::vector<X25519Identity>& identities)
    : identities_(identities)
{
}

AgeResult IdentityKeys::Unwrap(
    const std::vector<AgeStanza>& stanzas, std::uint8_t fileKey[kFileKeySize]) const
{
    if (HasScryptStanza(stanzas))
        return stanzas.size() == 1 ? AgeResult::kPassphraseFile : AgeResult::kMalformedHeader;
    for (const AgeStanza& read : stanzas) {
        if (read.arguments[0] != kX25519StanzaType) continue;
        X25519Stanza stanza;
        const AgeResult parsed = ParseX25519Stanza(read, stanza);
        if (parsed != AgeResult::kOk) return parsed;
        for (const X25519Identity& identity : identities_) {
            const AgeResult opened = UnwrapFileKeyWith(stanza, identity, fileKey);
            if (opened != AgeResult::kNoMatchingIdentity) return opened;
        }
    }
    return AgeResult::kNoMatchingIdentity;
}

HeldKeys::~HeldKeys()
{
    WipeSecret(key_, sizeof key_);
}

void HeldKeys::HoldPassphraseWrap(const ScryptStanza& stanza, const std::uint8_t wrapKey[kDerivedKeySize])
{
    written_ = stanza;
    recipients_ = 0;
    std::memcpy(key_, wrapKey, kDerivedKeySize);
}

void HeldKeys::HoldRecipientsFileKey(std::size_t recipients, const std::uint8_t fileKey[kFileKeySize])
{
    recipients_ = recipients;
    WipeSecret(key_, sizeof key_);
    std::memcpy(key_, fileKey, kFileKeySize);
}

AgeResult HeldKeys::Unwrap(const std::vector<AgeStanza>& stanzas, std::uint8_t fileKey[kFileKeySize]) const
{
    if (recipients_ > 0) {
        if (stanzas.size() != recipients_) return AgeResult::kMalformedHeader;
        for (const AgeStanza& read : stanzas) {
            X25519Stanza stanza;
            if (ParseX25519Stanza(read, stanza) != AgeResult::kOk) return AgeResult::kMalformedHeader;
        }
        std::memcpy(fileKey, key_, kFileKeySize);
        return AgeResult::kOk;
    }
    ScryptStanza stanza;
    const AgeResult parsed = TheOnlyScryptStanza(stanzas, stanza);
    if (parsed != AgeResult::kOk) return parsed;
    if (stanza.workFactor != written_.workFactor
        || std::memcmp(stanza.salt, written_.salt, kScryptSaltSize) != 0)
        return AgeResult::kWrongPassphrase;
    return OpenWrappedFileKey(stanza, key_, fileKey);
}
