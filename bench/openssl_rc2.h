// OpenSSL's RC2-CBC and MD5 as the benchmarks' point of comparison, set up as
// the library sets up its keys: 16-byte key (5 digest bytes, 11 zero bytes),
// 40 effective bits, zero IV, PKCS#5 padding. The algorithms are fetched
// once, so that the figures show OpenSSL at its best.
#pragma once

#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <string>

class OpenSslRc2 {
public:
    OpenSslRc2();
    ~OpenSslRc2();
    OpenSslRc2(const OpenSslRc2&) = delete;
    OpenSslRc2& operator=(const OpenSslRc2&) = delete;

    // The library's 16-byte key for password.
    void DeriveKey(const std::string& password, std::uint8_t key[16]) const;

    // Sets up context for encryption or decryption with key.
    void Start(EVP_CIPHER_CTX* context, const std::uint8_t key[16], bool encrypt) const;
    // One whole message on a context set up by Start, its key schedule reused:
    // the IV is reset, the message run and finished. The size out, or -1 when
    // OpenSSL refuses the data.
    static int Message(EVP_CIPHER_CTX* context, const std::uint8_t* in, int size, std::uint8_t* out);
    // The same on a context just set up, whose IV is fresh.
    static int FreshMessage(EVP_CIPHER_CTX* context, const std::uint8_t* in, int size, std::uint8_t* out);

    const EVP_MD* md5() const { return md5_; }

private:
    OSSL_PROVIDER* legacy_;
    OSSL_PROVIDER* standard_;
    EVP_CIPHER* rc2_;
    EVP_MD* md5_;
};
