#include "age_result.h"

const char* AgeResultWords(AgeResult result)
{
    switch (result) {
    case AgeResult::kOk:
        return "done";
    case AgeResult::kNotAgeFile:
        return "not an age file";
    case AgeResult::kMalformedHeader:
        return "damaged age header";
    case AgeResult::kNotPassphraseFile:
        return "age file not encrypted to a passphrase alone";
    case AgeResult::kPassphraseFile:
        return "age file encrypted to a passphrase, not to an identity";
    case AgeResult::kNoMatchingIdentity:
        return "no identity given opens this age file";
    case AgeResult::kWorkFactorTooLarge:
        return "age file asks for an scrypt work factor above 22";
    case AgeResult::kWrongPassphrase:
        return "wrong passphrase or damaged age header";
    case AgeResult::kHeaderMacMismatch:
        return "damaged age header (its MAC does not match)";
    case AgeResult::kDamagedPayload:
        return "damaged or truncated age payload";
    case AgeResult::kEmptyLastChunk:
        return "age payload ends in an empty chunk";
    case AgeResult::kMissingLastChunk:
        return "age file ends before its last chunk";
    case AgeResult::kTrailingData:
        return "data after the end of the age payload";
    case AgeResult::kInputFailed:
        return "read failed";
    case AgeResult::kOutputFailed:
        return "write failed";
    case AgeResult::kPrimitiveFailed:
        return "OpenSSL failed, perhaps for want of memory for scrypt";
    case AgeResult::kWriterOutOfTurn:
        return "age file written out of turn (before its start or after its end)";
    }
    return "unknown failure";
}
