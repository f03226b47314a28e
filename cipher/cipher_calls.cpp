#include "cipher_calls.h"

#include "messages.h"
#include "status.h"
#include "working_buffers.h"

bool RunCipher(Direction direction, KeyHandle key, bool final, ByteCount& count)
{
    if (direction == Direction::Encrypt) {
        if (CryptEncrypt(key, 0, final, 0, dataBuffer, &count, ByteCount(kDataCapacity))) return true;
        SetStatus(kMessageEncrypt, GetLastError(), std::int32_t(count));
        return false;
    }
    if (CryptDecrypt(key, 0, final, 0, dataBuffer, &count)) return true;
    SetStatus(kMessageDecrypt, GetLastError(), std::int32_t(count));
    return false;
}

bool DecryptNotFinal(KeyHandle key, std::uint8_t* data, ByteCount& count, ErrorCode& code)
{
    if (CryptDecrypt(key, 0, false, 0, data, &count)) return true;
    code = GetLastError();
    return false;
}

void ReportDecryptFailure(ErrorCode code, ByteCount count)
{
    SetStatus(kMessageDecrypt, code, std::int32_t(count));
}
