// The age primitives over libgcrypt, for the Windows build, where there is
// no OpenSSL, and the system's random generator. HKDF is written over
// libgcrypt's HMAC, which has none of its own in this version.
#include <windows.h>

#include <bcrypt.h>
#include <gcrypt.h>

#include <climits>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "age_primitives.h"
#include "wipe.h"

namespace {

// libgcrypt must be told once that the program is ready to use it.
bool Ready()
{
    static const bool ready = gcry_check_version(GCRYPT_VERSION) != nullptr
        && gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0) == 0;
    return ready;
}

constexpr std::size_t kSha256Size = 32;

// HMAC-SHA-256 of the parts, one after the other.
bool Hmac(const std::uint8_t* key, std::size_t keySize,
    std::initializer_list<std::pair<const void*, std::size_t>> parts, std::uint8_t mac[kSha256Size])
{
    gcry_mac_hd_t handle = nullptr;
    if (!Ready() || gcry_mac_open(&handle, GCRY_MAC_HMAC_SHA256, 0, nullptr) != 0) return false;
    bool done = gcry_mac_setkey(handle, key, keySize) == 0;
    for (const auto& part : parts) done = done && gcry_mac_write(handle, part.first, part.second) == 0;
    std::size_t written = kSha256Size;
    done = done && gcry_mac_read(handle, mac, &written) == 0 && written == kSha256Size;
    gcry_mac_close(handle);
    return done;
}

} // namespace

struct ChaChaPoly::Context {
    gcry_cipher_hd_t handle = nullptr;
};

struct Sha256::Context {
    gcry_md_hd_t handle = nullptr;
};

// The system's generator: libgcrypt's own gathers its entropy by polling
// the system's performance data, which crashes Wine's server under load.
bool RandomBytes(std::uint8_t* bytes, std::size_t count)
{
    return count <= ULONG_MAX
        && BCryptGenRandom(nullptr, bytes, ULONG(count), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

// RFC 5869 for one block of output: PRK = HMAC(salt, IKM), then
// T(1) = HMAC(PRK, info | 0x01). An empty salt keys HMAC with zeros.
bool HkdfSha256(const std::uint8_t* ikm, std::size_t ikmSize, const std::uint8_t* salt, std::size_t saltSize,
    const char* info, std::uint8_t key[kDerivedKeySize])
{
    static_assert(kDerivedKeySize == kSha256Size, "one block of HKDF's output is the key");
    const std::uint8_t zeros[kSha256Size] = {};
    std::uint8_t pseudorandomKey[kSha256Size];
    const std::uint8_t counter = 1;
    const bool derived = Hmac(saltSize > 0 ? salt : zeros, saltSize > 0 ? saltSize : sizeof zeros,
                             {{ikm, ikmSize}}, pseudorandomKey)
        && Hmac(pseudorandomKey, sizeof pseudorandomKey, {{info, std::strlen(info)}, {&counter, 1}}, key);
    WipeSecret(pseudorandomKey, sizeof pseudorandomKey);
    return derived;
}

bool HmacSha256(const std::uint8_t key[kDerivedKeySize], const std::uint8_t* message, std::size_t size,
    std::uint8_t mac[kMacSize])
{
    static_assert(kMacSize == kSha256Size, "the MAC is a whole HMAC-SHA-256");
    return Hmac(key, kDerivedKeySize, {{message, size}}, mac);
}

// libgcrypt's scrypt has r = 8; its "iterations" are p.
bool Scrypt(const std::uint8_t* passphrase, std::size_t passphraseSize, const std::uint8_t* salt,
    std::size_t saltSize, int workFactor, std::uint8_t key[kDerivedKeySize])
{
    if (workFactor < kMinScryptWorkFactor || workFactor > kMaxWorkFactor) return false;
    const unsigned long n = 1ul << workFactor;
    return Ready()
        && gcry_kdf_derive(
               passphrase, passphraseSize, GCRY_KDF_SCRYPT, int(n), salt, saltSize, 1, kDerivedKeySize, key)
        == 0;
}

// libgcrypt clamps the scalar as RFC 7748 asks; the point is given as its
// u-coordinate, little-endian, the base point being u = 9.
bool X25519PublicShare(const std::uint8_t secret[kX25519KeySize], std::uint8_t share[kX25519KeySize])
{
    static constexpr std::uint8_t kBasePoint[kX25519KeySize] = {9};
    return Ready() && gcry_ecc_mul_point(GCRY_ECC_CURVE25519, share, secret, kBasePoint) == 0;
}

bool X25519SharedSecret(const std::uint8_t secret[kX25519KeySize], const std::uint8_t peer[kX25519KeySize],
    std::uint8_t shared[kX25519KeySize])
{
    static constexpr std::uint8_t kZeros[kX25519KeySize] = {};
    const bool done = Ready() && gcry_ecc_mul_point(GCRY_ECC_CURVE25519, shared, secret, peer) == 0
        && !SameBytes(shared, kZeros, kX25519KeySize);
    if (!done) WipeSecret(shared, kX25519KeySize);
    return done;
}

ChaChaPoly::ChaChaPoly()
    : context_(new Context)
{
    if (!Ready()
        || gcry_cipher_open(&context_->handle, GCRY_CIPHER_CHACHA20, GCRY_CIPHER_MODE_POLY1305, 0) != 0)
        context_->handle = nullptr;
}

ChaChaPoly::~ChaChaPoly()
{
    gcry_cipher_close(context_->handle);
    delete context_;
}

bool ChaChaPoly::Seal(const std::uint8_t key[kDerivedKeySize], const std::uint8_t nonce[kAeadNonceSize],
    const std::uint8_t* plain, std::size_t size, std::uint8_t* sealed)
{
    const gcry_cipher_hd_t handle = context_->handle;
    return handle != nullptr && gcry_cipher_reset(handle) == 0
        && gcry_cipher_setkey(handle, key, kDerivedKeySize) == 0
        && gcry_cipher_setiv(handle, nonce, kAeadNonceSize) == 0
        && gcry_cipher_encrypt(handle, sealed, size, plain, size) == 0
        && gcry_cipher_gettag(handle, sealed + size, kAeadTagSize) == 0;
}

bool ChaChaPoly::Open(const std::uint8_t key[kDerivedKeySize], const std::uint8_t nonce[kAeadNonceSize],
    const std::uint8_t* sealed, std::size_t sealedSize, std::uint8_t* plain)
{
    const gcry_cipher_hd_t handle = context_->handle;
    if (handle == nullptr || sealedSize < kAeadTagSize) return false;
    const std::size_t size = sealedSize - kAeadTagSize;
    const bool opened = gcry_cipher_reset(handle) == 0
        && gcry_cipher_setkey(handle, key, kDerivedKeySize) == 0
        && gcry_cipher_setiv(handle, nonce, kAeadNonceSize) == 0
        && gcry_cipher_decrypt(handle, plain, size, sealed, size) == 0
        && gcry_cipher_checktag(handle, sealed + size, kAeadTagSize) == 0;
    if (!opened) WipeSecret(plain, size);
    return opened;
}

Sha256::Sha256()
    : context_(new Context)
{
    if (!Ready() || gcry_md_open(&context_->handle, GCRY_MD_SHA256, 0) != 0) context_->handle = nullptr;
}

Sha256::~Sha256()
{
    gcry_md_close(context_->handle);
    delete context_;
}

bool Sha256::Add(const std::uint8_t* bytes, std::size_t count)
{
    if (context_->handle == nullptr) return false;
    gcry_md_write(context_->handle, bytes, count);
    return true;
}

bool Sha256::Finish(std::uint8_t digest[kDigestSize])
{
    const unsigned char* read
        = context_->handle != nullptr ? gcry_md_read(context_->handle, GCRY_MD_SHA256) : nullptr;
    if (read == nullptr) return false;
    std::memcpy(digest, read, kDigestSize);
    return true;
}

// Every byte is looked at, whatever came before.
bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t count)
{
    volatile std::uint8_t differences = 0;
    for (std::size_t i = 0; i < count; ++i) differences = differences | (a[i] ^ b[i]);
    return differences == 0;
}
