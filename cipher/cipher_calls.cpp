#include "cipher_calls.h"

#include "final_messages.h"
#include "messages.h"
#include "status.h"

namespace {

bool WholeBlocks(ByteCount count)
{
    return count != 0 && count % kCipherBlock == 0;
}

} // namespace

bool RunCipher(Direction direction, KeyHandle key, bool final, ChunkBuffer& chunk, ByteCount& count)
{
    if (direction == Direction::Decrypt) return DecryptChunk(key, final, chunk.bytes, count);
    if (CryptEncrypt(key, 0, final, 0, chunk.bytes, &count, ByteCount(sizeof chunk.bytes))) return true;
    SetStatus(kMessageEncrypt, GetLastError(), std::int32_t(count));
    return false;
}

bool DecryptChunk(KeyHandle key, bool final, std::uint8_t* data, ByteCount& count)
{
    if (!final) {
        ErrorCode code;
        if (DecryptNotFinal(key, data, count, code)) return true;
        ReportDecryptFailure(code, count);
        return false;
    }
    // The platform's provider takes a final decryption of a length that is no
    // multiple of the block, reading past the data to fill the last block, and
    // may even find padding there; the 64-bit one, given no bytes at all, reads
    // the padding byte before the buffer and can fault. Such data are no
    // ciphertext: refused here with the code our own provider gives, so that
    // both builds agree on every input.
    if (!WholeBlocks(count)) {
        ReportDecryptFailure(kErrorBadData, count);
        return false;
    }
    if (CryptDecrypt(key, 0, true, 0, data, &count)) return true;
    ReportDecryptFailure(GetLastError(), count);
    return false;
}

bool DecryptNotFinal(KeyHandle key, std::uint8_t* data, ByteCount& count, ErrorCode& code)
{
    const ByteCount given = count;
    if (!CryptDecrypt(key, 0, false, 0, data, &count)) {
        code = GetLastError();
        return false;
    }
    // A call that is not final has no padding to take off, so it gives back
    // every byte it was given. Were it to give back fewer, the bytes after
    // them would be neither plaintext nor accounted for: refused, not taken
    // on trust.
    if (count == given) return true;
    code = kErrorBadData;
    return false;
}

void ReportDecryptFailure(ErrorCode code, ByteCount count)
{
    SetStatus(kMessageDecrypt, code, std::int32_t(count));
}

bool EncryptMessages(
    KeyHandle key, std::uint8_t* const* messages, ByteCount* counts, std::size_t count, std::size_t& done)
{
    if (EncryptFinalMessages(key, messages, counts, count, done)) return true;
    SetStatus(kMessageEncrypt, GetLastError(), std::int32_t(counts[done]));
    return false;
}

bool DecryptMessages(
    KeyHandle key, std::uint8_t* data, ByteCount* counts, std::size_t count, std::size_t& done)
{
    std::size_t whole = 0;
    while (whole < count && WholeBlocks(counts[whole])) ++whole;
    if (!DecryptFinalMessages(key, data, counts, whole, done)) {
        ReportDecryptFailure(GetLastError(), counts[done]);
        return false;
    }
    if (whole == count) return true;
    ReportDecryptFailure(kErrorBadData, counts[whole]);
    return false;
}
