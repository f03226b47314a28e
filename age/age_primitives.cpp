#include "age_primitives.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "wipe.h"

namespace {

bool Derive(const char* algorithm, const OSSL_PARAM* params, std::uint8_t key[kDerivedKeySize])
{
    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, algorithm, nullptr);
    EVP_KDF_CTX* context = kdf != nullptr ? EVP_KDF_CTX_new(kdf) : nullptr;
    const bool derived = context != nullptr && EVP_KDF_derive(context, key, kDerivedKeySize, params) == 1;
    EVP_KDF_CTX_free(context);
    EVP_KDF_free(kdf);
    return derived;
}

// OpenSSL's parameters take non-const pointers to what they only read.
void* Readable(const void* bytes)
{
    return const_cast<void*>(bytes);
}

} // namespace

bool RandomBytes(std::uint8_t* bytes, std::size_t count)
{
    return count <= INT_MAX && RAND_bytes(bytes, static_cast<int>(count)) == 1;
}

bool HkdfSha256(const std::uint8_t* ikm, std::size_t ikmSize, const std::uint8_t* salt, std::size_t saltSize,
    const char* info, std::uint8_t key[kDerivedKeySize])
{
    char digest[] = "SHA256";
    // An empty salt is left out: HKDF-Extract then keys HMAC with zeros,
    // which is what an empty key is padded to anyway.
    const OSSL_PARAM saltParam = saltSize > 0
        ? OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, Readable(salt), saltSize)
        : OSSL_PARAM_construct_end();
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, Readable(ikm), ikmSize),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, Readable(info), std::strlen(info)),
        saltParam,
        OSSL_PARAM_construct_end(),
    };
    return Derive("HKDF", params, key);
}

bool HmacSha256(const std::uint8_t key[kDerivedKeySize], const std::uint8_t* message, std::size_t size,
    std::uint8_t mac[kMacSize])
{
    EVP_MAC* hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX* context = hmac != nullptr ? EVP_MAC_CTX_new(hmac) : nullptr;
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_end(),
    };
    std::size_t written = 0;
    const bool done = context != nullptr && EVP_MAC_init(context, key, kDerivedKeySize, params) == 1
        && EVP_MAC_update(context, message, size) == 1 && EVP_MAC_final(context, mac, &written, kMacSize) == 1
        && written == kMacSize;
    EVP_MAC_CTX_free(context);
    EVP_MAC_free(hmac);
    return done;
}

bool Scrypt(const std::uint8_t* passphrase, std::size_t passphraseSize, const std::uint8_t* salt,
    std::size_t saltSize, int workFactor, std::uint8_t key[kDerivedKeySize])
{
    if (workFactor < kMinScryptWorkFactor || workFactor > kMaxWorkFactor) return false;
    std::uint64_t n = std::uint64_t(1) << workFactor;
    std::uint32_t r = 8;
    std::uint32_t p = 1;
    // scrypt needs 128 r N bytes; OpenSSL's default ceiling of 32 MiB would
    // refuse the default work factor. Twice that leaves room for the rest,
    // and a fixed megabyte for OpenSSL's own blocks, which outweigh scrypt's
    // state at the smallest factors.
    constexpr std::uint64_t kOpensslRoom = 1 << 20;
    std::uint64_t maxMemory = 2 * 128 * std::uint64_t(r) * n + kOpensslRoom;
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, Readable(passphrase), passphraseSize),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, Readable(salt), saltSize),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_N, &n),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_R, &r),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_P, &p),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_MAXMEM, &maxMemory),
        OSSL_PARAM_construct_end(),
    };
    return Derive("SCRYPT", params, key);
}

bool X25519PublicShare(const std::uint8_t secret[kX25519KeySize], std::uint8_t share[kX25519KeySize])
{
    EVP_PKEY* key = EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, secret, kX25519KeySize);
    std::size_t written = kX25519KeySize;
    const bool done = key != nullptr && EVP_PKEY_get_raw_public_key(key, share, &written) == 1
        && written == kX25519KeySize;
    EVP_PKEY_free(key);
    return done;
}

bool X25519SharedSecret(const std::uint8_t secret[kX25519KeySize], const std::uint8_t peer[kX25519KeySize],
    std::uint8_t shared[kX25519KeySize])
{
    EVP_PKEY* own = EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, secret, kX25519KeySize);
    EVP_PKEY* other = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, peer, kX25519KeySize);
    EVP_PKEY_CTX* context = own != nullptr && other != nullptr ? EVP_PKEY_CTX_new(own, nullptr) : nullptr;
    std::size_t written = kX25519KeySize;
    bool done = context != nullptr && EVP_PKEY_derive_init(context) == 1
        && EVP_PKEY_derive_set_peer(context, other) == 1 && EVP_PKEY_derive(context, shared, &written) == 1
        && written == kX25519KeySize;
    static constexpr std::uint8_t kZeros[kX25519KeySize] = {};
    if (done && SameBytes(shared, kZeros, kX25519KeySize)) done = false;
    if (!done) WipeSecret(shared, kX25519KeySize);
    EVP_PKEY_CTX_free(context);
    EVP_PKEY_free(other);
    EVP_PKEY_free(own);
    return done;
}

// The contexts the header leaves open are OpenSSL's own, held as they are.
ChaChaPoly::ChaChaPoly()
    : context_(reinterpret_cast<Context*>(EVP_CIPHER_CTX_new()))
{
}

ChaChaPoly::~ChaChaPoly()
{
    EVP_CIPHER_CTX_free(reinterpret_cast<EVP_CIPHER_CTX*>(context_));
}

bool ChaChaPoly::Seal(const std::uint8_t key[kDerivedKeySize], const std::uint8_t nonce[kAeadNonceSize],
    const std::uint8_t* plain, std::size_t size, std::uint8_t* sealed)
{
    auto* cipher = reinterpret_cast<EVP_CIPHER_CTX*>(context_);
    int written = 0;
    int finalWritten = 0;
    return cipher != nullptr && size <= INT_MAX
        && EVP_EncryptInit_ex(cipher, EVP_chacha20_poly1305(), nullptr, key, nonce) == 1
        && EVP_EncryptUpdate(cipher, sealed, &written, plain, static_cast<int>(size)) == 1
        && EVP_EncryptFinal_ex(cipher, sealed + written, &finalWritten) == 1
        && std::size_t(written + finalWritten) == size
        && EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_AEAD_GET_TAG, kAeadTagSize, sealed + size) == 1;
}

bool ChaChaPoly::Open(const std::uint8_t key[kDerivedKeySize], const std::uint8_t nonce[kAeadNonceSize],
    const std::uint8_t* sealed, std::size_t sealedSize, std::uint8_t* plain)
{
    auto* cipher = reinterpret_cast<EVP_CIPHER_CTX*>(context_);
    if (cipher == nullptr || sealedSize < kAeadTagSize || sealedSize > INT_MAX) return false;
    const std::size_t size = sealedSize - kAeadTagSize;
    int written = 0;
    int finalWritten = 0;
    const bool opened = EVP_DecryptInit_ex(cipher, EVP_chacha20_poly1305(), nullptr, key, nonce) == 1
        && EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_AEAD_SET_TAG, kAeadTagSize, Readable(sealed + size)) == 1
        && EVP_DecryptUpdate(cipher, plain, &written, sealed, static_cast<int>(size)) == 1
        && EVP_DecryptFinal_ex(cipher, plain + written, &finalWritten) == 1
        && std::size_t(written + finalWritten) == size;
    if (!opened) WipeSecret(plain, size);
    return opened;
}

Sha256::Sha256()
    : context_(nullptr)
{
    EVP_MD_CTX* digest = EVP_MD_CTX_new();
    if (digest != nullptr && EVP_DigestInit_ex(digest, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(digest);
        digest = nullptr;
    }
    context_ = reinterpret_cast<Context*>(digest);
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(reinterpret_cast<EVP_MD_CTX*>(context_));
}

bool Sha256::Add(const std::uint8_t* bytes, std::size_t count)
{
    return context_ != nullptr
        && EVP_DigestUpdate(reinterpret_cast<EVP_MD_CTX*>(context_), bytes, count) == 1;
}

bool Sha256::Finish(std::uint8_t digest[kDigestSize])
{
    unsigned int written = 0;
    return context_ != nullptr
        && EVP_DigestFinal_ex(reinterpret_cast<EVP_MD_CTX*>(context_), digest, &written) == 1
        && written == kDigestSize;
}

bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t count)
{
    return CRYPTO_memcmp(a, b, count) == 0;
}
