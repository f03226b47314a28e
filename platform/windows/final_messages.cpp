// The platform's provider takes one message a call: kFinalMessagesAtOnce is
// 1, and these loops make the calls one after the other.
#include "final_messages.h"

bool EncryptFinalMessages(
    KeyHandle key, std::uint8_t* const* messages, ByteCount* counts, std::size_t count, std::size_t& done)
{
    for (done = 0; done < count; ++done)
        if (!CryptEncrypt(key, 0, TRUE, 0, messages[done], &counts[done], DWORD(kFinalMessageCapacity)))
            return false;
    return true;
}

bool DecryptFinalMessages(
    KeyHandle key, std::uint8_t* data, ByteCount* counts, std::size_t count, std::size_t& done)
{
    for (done = 0; done < count; ++done) {
        const ByteCount size = counts[done];
        if (!CryptDecrypt(key, 0, TRUE, 0, data, &counts[done])) return false;
        data += size;
    }
    return true;
}
