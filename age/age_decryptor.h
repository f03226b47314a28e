// Reads an age file in constant memory, writing each chunk's
// plaintext only once the chunk has proven authentic. What it wrote before a
// failure is the caller's to discard.
#pragma once

#include <cstddef>
#include <cstdint>

#include "age_input_buffer.h"
#include "age_primitives.h"
#include "age_result.h"
#include "age_sizes.h"
#include "age_streams.h"
#include "file_key_source.h"

class AgeDecryptor {
public:
    AgeDecryptor(AgeInput& input, AgeOutput& output);
    AgeDecryptor(const AgeDecryptor&) = delete;
    AgeDecryptor& operator=(const AgeDecryptor&) = delete;
    // Wipes the keys and the last plaintext.
    ~AgeDecryptor();

    // Reads the whole input. Refuses any damage: to the header (its form or its
    // MAC), to a chunk, a missing or empty last chunk, data after the last one;
    // and any header whose stanzas keys cannot open.
    AgeResult Run(const FileKeySource& keys);

private:
    AgeResult OpenPayload();
    // Opens the chunk sealed_ holds, of sealedSize bytes, as last or not.
    bool OpenChunk(std::size_t sealedSize, bool last);

    AgeInputBuffer input_;
    AgeOutput& output_;
    ChaChaPoly aead_;
    std::uint64_t counter_ = 0;
    std::uint8_t fileKey_[kFileKeySize] = {};
    std::uint8_t payloadKey_[kDerivedKeySize] = {};
    std::uint8_t sealed_[kSealedChunkSize];
    std::uint8_t plain_[kChunkSize];
};
