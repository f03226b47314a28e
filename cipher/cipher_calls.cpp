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
    // The provider refuses a final decryption of no bytes, as of any length
    // that no encryption gives, but the 64-bit Windows one reads the padding
    // byte before the buffer first and can fault: it never gets one.
    if (final && count == 0) {
        SetStatus(kMessageDecrypt, kErrorBadData, 0);
        return false;
    }
    if (CryptDecrypt(key, 0, final, 0, dataBuffer, &count)) return true;
    SetStatus(kMessageDecrypt, GetLastError(), std::int32_t(count));
    return false;
}
