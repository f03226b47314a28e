// The primitives the age v1 format names, from OpenSSL 3 on Linux
// (age_primitives.cpp) and libgcrypt on Windows, where there is no OpenSSL
// (age_primitives_libgcrypt.cpp). Each returns false when the library fails
// (scrypt also for want of memory). Secret outputs are the caller's to wipe.
#pragma once

#include <cstddef>
#include <cstdint>

#include "age_sizes.h"

bool RandomBytes(std::uint8_t* bytes, std::size_t count);

// HKDF-SHA-256 (RFC 5869) with 32 bytes of output keying material.
bool HkdfSha256(const std::uint8_t* ikm, std::size_t ikmSize, const std::uint8_t* salt, std::size_t saltSize,
    const char* info, std::uint8_t key[kDerivedKeySize]);

bool HmacSha256(const std::uint8_t key[kDerivedKeySize], const std::uint8_t* message, std::size_t size,
    std::uint8_t mac[kMacSize]);

// X25519 (RFC 7748): share = X25519(secret, basepoint).
bool X25519PublicShare(const std::uint8_t secret[kX25519KeySize], std::uint8_t share[kX25519KeySize]);
// shared = X25519(secret, peer). False also when shared is all zeros, as it
// is for a peer of low order; shared is then wiped.
bool X25519SharedSecret(const std::uint8_t secret[kX25519KeySize], const std::uint8_t peer[kX25519KeySize],
    std::uint8_t shared[kX25519KeySize]);

// The least work factor Scrypt takes; kMaxWorkFactor (4 GiB) is the most.
constexpr int kMinScryptWorkFactor = 1;

// scrypt (RFC 7914) with r = 8, p = 1, N = 2^workFactor, 32 bytes out.
// False, deriving nothing, for a workFactor outside kMinScryptWorkFactor to
// kMaxWorkFactor.
bool Scrypt(const std::uint8_t* passphrase, std::size_t passphraseSize, const std::uint8_t* salt,
    std::size_t saltSize, int workFactor, std::uint8_t key[kDerivedKeySize]);

// ChaCha20-Poly1305 (RFC 7539) without associated data, one context reused
// for many messages under one key.
class ChaChaPoly {
public:
    ChaChaPoly();
    ChaChaPoly(const ChaChaPoly&) = delete;
    ChaChaPoly& operator=(const ChaChaPoly&) = delete;
    ~ChaChaPoly();

    // sealed receives size + kAeadTagSize bytes.
    bool Seal(const std::uint8_t key[kDerivedKeySize], const std::uint8_t nonce[kAeadNonceSize],
        const std::uint8_t* plain, std::size_t size, std::uint8_t* sealed);
    // sealedSize counts the tag; plain receives sealedSize - kAeadTagSize
    // bytes, which are wiped again when the tag does not match.
    bool Open(const std::uint8_t key[kDerivedKeySize], const std::uint8_t nonce[kAeadNonceSize],
        const std::uint8_t* sealed, std::size_t sealedSize, std::uint8_t* plain);

private:
    // The library's cipher context, of the implementation's own type.
    struct Context;
    Context* context_;
};

// A SHA-256 digest fed piece by piece.
class Sha256 {
public:
    static constexpr std::size_t kDigestSize = 32;
    Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    ~Sha256();

    bool Add(const std::uint8_t* bytes, std::size_t count);
    bool Finish(std::uint8_t digest[kDigestSize]);

private:
    // The library's digest context, of the implementation's own type.
    struct Context;
    Context* context_;
};

// Compares in a time that does not depend on where the bytes differ.
bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t count);
