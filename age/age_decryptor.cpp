#include "age_decryptor.h"

#include "age_header.h"
#include "payload_chunks.h"
#include "wipe.h"

AgeDecryptor::AgeDecryptor(AgeInput& input, AgeOutput& output)
    : input_(input)
    , output_(output)
{
}

AgeDecryptor::~AgeDecryptor()
{
    WipeSecret(fileKey_, sizeof fileKey_);
    WipeSecret(payloadKey_, sizeof payloadKey_);
    WipeSecret(plain_, sizeof plain_);
}

AgeResult AgeDecryptor::Run(const FileKeySource& keys)
{
    ReadHeader header;
    AgeResult result = ReadHeaderFrom(input_, header);
    if (result == AgeResult::kOk) result = keys.Unwrap(header.stanzas, fileKey_);
    if (result == AgeResult::kOk) result = CheckHeaderMac(header, fileKey_);
    if (result == AgeResult::kOk) result = OpenPayload();
    WipeSecret(fileKey_, sizeof fileKey_);
    WipeSecret(payloadKey_, sizeof payloadKey_);
    return result;
}

AgeResult AgeDecryptor::OpenPayload()
{
    std::uint8_t nonce[kPayloadNonceSize];
    std::size_t count = 0;
    if (!input_.ReadUpTo(nonce, sizeof nonce, count)) return AgeResult::kInputFailed;
    if (count < sizeof nonce) return AgeResult::kMissingLastChunk;
    if (!DerivePayloadKey(fileKey_, nonce, payloadKey_)) return AgeResult::kPrimitiveFailed;
    for (;;) {
        std::size_t sealedSize = 0;
        bool atEnd = false;
        if (!input_.ReadUpTo(sealed_, sizeof sealed_, sealedSize) || !input_.AtEnd(atEnd))
            return AgeResult::kInputFailed;
        if (sealedSize == 0) return AgeResult::kMissingLastChunk;
        // A chunk is the last when the input ends after it; a full chunk
        // that opens as the last although more follows has data after it,
        // and one that opens as not the last where the input ends has lost
        // its successor.
        if (!OpenChunk(sealedSize, atEnd)) {
            const bool wrongFlag = sealedSize == kSealedChunkSize && OpenChunk(sealedSize, !atEnd);
            WipeSecret(plain_, sizeof plain_);
            if (!wrongFlag) return AgeResult::kDamagedPayload;
            return atEnd ? AgeResult::kMissingLastChunk : AgeResult::kTrailingData;
        }
        const std::size_t plainSize = sealedSize - kAeadTagSize;
        if (atEnd && plainSize == 0 && counter_ > 0) return AgeResult::kEmptyLastChunk;
        const bool written = output_.Write(plain_, plainSize);
        WipeSecret(plain_, plainSize);
        if (!written) return AgeResult::kOutputFailed;
        if (atEnd) return AgeResult::kOk;
        ++counter_;
    }
}

bool AgeDecryptor::OpenChunk(std::size_t sealedSize, bool last)
{
    std::uint8_t nonce[kAeadNonceSize];
    ChunkNonce(counter_, last, nonce);
    return aead_.Open(payloadKey_, nonce, sealed_, sealedSize, plain_);
}
