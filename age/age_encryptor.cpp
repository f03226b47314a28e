#include "age_encryptor.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "age_header.h"
#include "payload_chunks.h"
#include "scrypt_stanza.h"
#include "wipe.h"
#include "x25519_stanza.h"

AgeEncryptor::AgeEncryptor(AgeOutput& output)
    : output_(output)
{
}

AgeEncryptor::~AgeEncryptor()
{
    WipeSecret(payloadKey_, sizeof payloadKey_);
    WipeSecret(plain_, sizeof plain_);
}

AgeResult AgeEncryptor::Start(const std::uint8_t* passphrase, std::size_t passphraseSize, int workFactor)
{
    if (failure_ != AgeResult::kOk) return failure_;
    if (stage_ != Stage::kNew) return Kept(AgeResult::kWriterOutOfTurn);
    std::uint8_t fileKey[kFileKeySize];
    std::uint8_t wrapKey[kDerivedKeySize];
    ScryptStanza stanza;
    AgeResult result = RandomBytes(fileKey, sizeof fileKey)
        ? WrapFileKey(fileKey, passphrase, passphraseSize, workFactor, stanza, wrapKey)
        : AgeResult::kPrimitiveFailed;
    if (result == AgeResult::kOk) {
        held_.HoldPassphraseWrap(stanza, wrapKey);
        result = WriteStart(fileKey, StanzaText(stanza));
    }
    WipeSecret(wrapKey, sizeof wrapKey);
    WipeSecret(fileKey, sizeof fileKey);
    return Kept(result);
}

AgeResult AgeEncryptor::Start(const std::vector<X25519Recipient>& recipients)
{
    if (failure_ != AgeResult::kOk) return failure_;
    if (stage_ != Stage::kNew || recipients.empty()) return Kept(AgeResult::kWriterOutOfTurn);
    std::uint8_t fileKey[kFileKeySize];
    std::string stanzas;
    AgeResult result = RandomBytes(fileKey, sizeof fileKey) ? AgeResult::kOk : AgeResult::kPrimitiveFailed;
    for (const X25519Recipient& recipient : recipients) {
        X25519Stanza stanza;
        if (result == AgeResult::kOk) result = WrapFileKeyFor(fileKey, recipient, stanza);
        stanzas += StanzaText(stanza);
    }
    if (result == AgeResult::kOk) {
        held_.HoldRecipientsFileKey(recipients.size(), fileKey);
        result = WriteStart(fileKey, stanzas);
    }
    WipeSecret(fileKey, sizeof fileKey);
    return Kept(result);
}

AgeResult AgeEncryptor::WriteStart(const std::uint8_t fileKey[kFileKeySize], const std::string& stanzas)
{
    stage_ = Stage::kStarted;
    std::uint8_t nonce[kPayloadNonceSize];
    std::string header;
    if (!RandomBytes(nonce, sizeof nonce)) return AgeResult::kPrimitiveFailed;
    const AgeResult written = WriteHeader(fileKey, stanzas, header);
    if (written != AgeResult::kOk) return written;
    if (!DerivePayloadKey(fileKey, nonce, payloadKey_)) return AgeResult::kPrimitiveFailed;
    header.append(reinterpret_cast<const char*>(nonce), sizeof nonce);
    return output_.Write(reinterpret_cast<const std::uint8_t*>(header.data()), header.size())
        ? AgeResult::kOk
        : AgeResult::kOutputFailed;
}

AgeResult AgeEncryptor::Add(const std::uint8_t* bytes, std::size_t count)
{
    if (failure_ != AgeResult::kOk) return failure_;
    if (stage_ != Stage::kStarted) return Kept(AgeResult::kWriterOutOfTurn);
    while (count > 0) {
        if (heldPlain_ == kChunkSize) {
            const AgeResult sealed = SealHeld(false);
            if (sealed != AgeResult::kOk) return Kept(sealed);
        }
        const std::size_t taken = std::min(count, kChunkSize - heldPlain_);
        std::memcpy(plain_ + heldPlain_, bytes, taken);
        heldPlain_ += taken;
        bytes += taken;
        count -= taken;
    }
    return AgeResult::kOk;
}

AgeResult AgeEncryptor::Finish()
{
    if (failure_ != AgeResult::kOk) return failure_;
    if (stage_ != Stage::kStarted) return Kept(AgeResult::kWriterOutOfTurn);
    stage_ = Stage::kFinished;
    return Kept(SealHeld(true));
}

AgeResult AgeEncryptor::SealHeld(bool last)
{
    std::uint8_t nonce[kAeadNonceSize];
    ChunkNonce(counter_, last, nonce);
    if (!aead_.Seal(payloadKey_, nonce, plain_, heldPlain_, sealed_)) return AgeResult::kPrimitiveFailed;
    WipeSecret(plain_, heldPlain_);
    const std::size_t sealedSize = heldPlain_ + kAeadTagSize;
    heldPlain_ = 0;
    ++counter_;
    return output_.Write(sealed_, sealedSize) ? AgeResult::kOk : AgeResult::kOutputFailed;
}

AgeResult AgeEncryptor::Kept(AgeResult result)
{
    if (failure_ == AgeResult::kOk) failure_ = result;
    return result;
}
