#include "age_encryptor.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "age_header.h"
#include "payload_chunks.h"
#include "scrypt_stanza.h"
#include "wipe.h"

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
    std::uint8_t fileKey[kFileKeySize];
    std::uint8_t nonce[kPayloadNonceSize];
    ScryptStanza stanza;
    std::string header;
    AgeResult result = RandomBytes(fileKey, sizeof fileKey) && RandomBytes(nonce, sizeof nonce)
        ? WrapFileKey(fileKey, passphrase, passphraseSize, workFactor, stanza)
        : AgeResult::kPrimitiveFailed;
    if (result == AgeResult::kOk) result = WriteHeader(fileKey, stanza, header);
    if (result == AgeResult::kOk && !DerivePayloadKey(fileKey, nonce, payloadKey_))
        result = AgeResult::kPrimitiveFailed;
    WipeSecret(fileKey, sizeof fileKey);
    if (result != AgeResult::kOk) return result;
    header.append(reinterpret_cast<const char*>(nonce), sizeof nonce);
    return output_.Write(reinterpret_cast<const std::uint8_t*>(header.data()), header.size())
        ? AgeResult::kOk
        : AgeResult::kOutputFailed;
}

AgeResult AgeEncryptor::Add(const std::uint8_t* bytes, std::size_t count)
{
    while (count > 0) {
        if (held_ == kChunkSize) {
            const AgeResult sealed = SealHeld(false);
            if (sealed != AgeResult::kOk) return sealed;
        }
        const std::size_t taken = std::min(count, kChunkSize - held_);
        std::memcpy(plain_ + held_, bytes, taken);
        held_ += taken;
        bytes += taken;
        count -= taken;
    }
    return AgeResult::kOk;
}

AgeResult AgeEncryptor::Finish()
{
    return SealHeld(true);
}

AgeResult AgeEncryptor::SealHeld(bool last)
{
    std::uint8_t nonce[kAeadNonceSize];
    ChunkNonce(counter_, last, nonce);
    if (!aead_.Seal(payloadKey_, nonce, plain_, held_, sealed_)) return AgeResult::kPrimitiveFailed;
    WipeSecret(plain_, held_);
    const std::size_t sealedSize = held_ + kAeadTagSize;
    held_ = 0;
    ++counter_;
    return output_.Write(sealed_, sealedSize) ? AgeResult::kOk : AgeResult::kOutputFailed;
}
