/*
 * Runs RC2-CBC and MD5 through OpenSSL's EVP interface, with the algorithms held for the object's
 * life. DeriveKey turns a password into a key, Start puts it on a context the caller owns, and
 * Message or FreshMessage then runs whole messages there. A failed set-up ends the process with
 * status 2, a failed message returns -1.
 */
#include "openssl_rc2.h"

#include <openssl/provider.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Require(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "OpenSSL: %s failed\n", what);
    std::exit(2);
}

} // namespace

// The providers must load before the fetches. RC2-CBC comes from legacy, and loading that
// explicitly stops OpenSSL from loading default, which has MD5, by itself.
OpenSslRc2::OpenSslRc2()
    : legacy_(OSSL_PROVIDER_load(nullptr, "legacy"))
    , standard_(OSSL_PROVIDER_load(nullptr, "default"))
    , rc2_(EVP_CIPHER_fetch(nullptr, "RC2-CBC", nullptr))
    , md5_(EVP_MD_fetch(nullptr, "MD5", nullptr))
{
    Require(legacy_ != nullptr && standard_ != nullptr, "loading the legacy and default providers");
    Require(rc2_ != nullptr && md5_ != nullptr, "fetching RC2-CBC and MD5");
}

OpenSslRc2::~OpenSslRc2()
{
    EVP_MD_free(md5_);
    EVP_CIPHER_free(rc2_);
    OSSL_PROVIDER_unload(standard_);
    OSSL_PROVIDER_unload(legacy_);
}

void OpenSslRc2::DeriveKey(const std::string& password, std::uint8_t key[16]) const
{
    std::uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned digestSize = 0;
    Require(EVP_Digest(password.data(), password.size(), digest, &digestSize, md5_, nullptr) == 1, "MD5");
    std::memset(key, 0, 16);
    std::memcpy(key, digest, 5);
}

void OpenSslRc2::Start(EVP_CIPHER_CTX* context, const std::uint8_t key[16], bool encrypt) const
{
    const std::uint8_t iv[8] = {};
    Require(EVP_CipherInit_ex(context, rc2_, nullptr, nullptr, nullptr, encrypt) == 1, "RC2 set-up");
    // Length and effective bits go in before the key, because the key schedule is built from both.
    Require(EVP_CIPHER_CTX_set_key_length(context, 16) == 1, "RC2 key length");
    Require(EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_SET_RC2_KEY_BITS, 40, nullptr) == 1, "RC2 effective bits");
    Require(EVP_CipherInit_ex(context, nullptr, nullptr, key, iv, encrypt) == 1, "RC2 key");
}

int OpenSslRc2::Message(EVP_CIPHER_CTX* context, const std::uint8_t* in, int size, std::uint8_t* out)
{
    const std::uint8_t iv[8] = {};
    // The null key keeps the schedule and -1 keeps the direction.
    if (EVP_CipherInit_ex(context, nullptr, nullptr, nullptr, iv, -1) != 1) return -1;
    return FreshMessage(context, in, size, out);
}

int OpenSslRc2::FreshMessage(EVP_CIPHER_CTX* context, const std::uint8_t* in, int size, std::uint8_t* out)
{
    int head = 0, tail = 0;
    if (EVP_CipherUpdate(context, out, &head, in, size) != 1) return -1;
    if (EVP_CipherFinal_ex(context, out + head, &tail) != 1) return -1;
    return head + tail;
}
