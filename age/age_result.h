// How reading or writing an age file ends: success or the one reason it
// failed, each with one message.
#pragma once

enum class AgeResult {
    kOk,
    kNotAgeFile,
    kMalformedHeader,
    kNotPassphraseFile,
    kPassphraseFile,
    kNoMatchingIdentity,
    kWorkFactorTooLarge,
    kWrongPassphrase,
    kHeaderMacMismatch,
    kDamagedPayload,
    kEmptyLastChunk,
    kMissingLastChunk,
    kTrailingData,
    kInputFailed,
    kOutputFailed,
    kPrimitiveFailed,
    kWriterOutOfTurn,
};

// Plain words for result, as a message after the file's name. Input and
// output failures say only that much: the stream that failed knows why.
const char* AgeResultWords(AgeResult result);
