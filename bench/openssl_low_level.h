// OpenSSL's low-level RC2 and MD5 calls (RC2_set_key, RC2_cbc_encrypt, MD5),
// the leanest way to do the library's cipher work with OpenSSL: no
// providers, no contexts, the key schedule set straight from the key. Set up
// as the library sets up its keys: 16-byte key (5 digest bytes, 11 zero
// bytes), 40 effective bits, zero IV, PKCS#5 padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// OpenSSL 3 keeps these calls but marks them deprecated.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/rc2.h>

namespace openssl_low_level {

// The library's key schedule for password: MD5, then RC2_set_key.
void SetKey(const std::string& password, RC2_KEY& key);

// One whole message from a zero IV, padded; the size out.
std::size_t EncryptMessage(const RC2_KEY& key, const std::uint8_t* in, std::size_t size, std::uint8_t* out);
// One whole message from a zero IV; the size without padding, or -1 when the
// padding is wrong or the size no multiple of the block.
long DecryptMessage(const RC2_KEY& key, const std::uint8_t* in, std::size_t size, std::uint8_t* out);

} // namespace openssl_low_level
