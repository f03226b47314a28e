/*
 * Encrypts and decrypts whole messages with RC2 in CBC mode, from a key schedule that SetKey fills
 * once and both directions share. The caller owns the buffers, and out must hold the padded size.
 */
#include "openssl_low_level.h"

#include <openssl/md5.h>

#include <cstring>

namespace openssl_low_level {

void SetKey(const std::string& password, RC2_KEY& key)
{
    std::uint8_t digest[MD5_DIGEST_LENGTH];
    MD5(reinterpret_cast<const unsigned char*>(password.data()), password.size(), digest);
    std::uint8_t bytes[16] = {};
    std::memcpy(bytes, digest, 5);
    RC2_set_key(&key, sizeof bytes, bytes, 40);
}

std::size_t EncryptMessage(const RC2_KEY& key, const std::uint8_t* in, std::size_t size, std::uint8_t* out)
{
    // Padding is 1 to 8 bytes, so a full last block still gains one: 14 becomes 16 and 48 becomes
    // 56.
    const std::size_t padded = (size / 8 + 1) * 8;
    std::memcpy(out, in, size);
    std::memset(out + size, int(padded - size), padded - size);
    // RC2_cbc_encrypt overwrites iv, so each message needs its own zero one.
    unsigned char iv[8] = {};
    RC2_cbc_encrypt(out, out, long(padded), const_cast<RC2_KEY*>(&key), iv, RC2_ENCRYPT);
    return padded;
}

long DecryptMessage(const RC2_KEY& key, const std::uint8_t* in, std::size_t size, std::uint8_t* out)
{
    if (size == 0 || size % 8 != 0) return -1;
    unsigned char iv[8] = {};
    RC2_cbc_encrypt(in, out, long(size), const_cast<RC2_KEY*>(&key), iv, RC2_DECRYPT);
    const std::uint8_t padding = out[size - 1];
    if (padding == 0 || padding > 8) return -1;
    for (std::size_t i = size - padding; i < size; ++i)
        if (out[i] != padding) return -1;
    return long(size - padding);
}

} // namespace openssl_low_level
