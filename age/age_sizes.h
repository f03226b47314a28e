// The sizes and names the age v1 format fixes.
#pragma once

#include <cstddef>

constexpr char kAgeVersionLine[] = "age-encryption.org/v1";
constexpr char kScryptSaltLabel[] = "age-encryption.org/v1/scrypt";
constexpr char kX25519Label[] = "age-encryption.org/v1/X25519";
constexpr char kRecipientPrefix[] = "age";
constexpr char kIdentityPrefix[] = "age-secret-key-";

constexpr std::size_t kFileKeySize = 16;
constexpr std::size_t kScryptSaltSize = 16;
constexpr std::size_t kPayloadNonceSize = 16;
constexpr std::size_t kDerivedKeySize = 32;
constexpr std::size_t kMacSize = 32;
constexpr std::size_t kAeadTagSize = 16;
constexpr std::size_t kAeadNonceSize = 12;
constexpr std::size_t kWrappedFileKeySize = kFileKeySize + kAeadTagSize;
// An X25519 scalar or point: a secret identity, a recipient, a share.
constexpr std::size_t kX25519KeySize = 32;

constexpr std::size_t kChunkSize = 64 * 1024;
constexpr std::size_t kSealedChunkSize = kChunkSize + kAeadTagSize;

// The work factor is the base-two logarithm of scrypt's N. 18 takes about a
// second and 256 MiB; each step doubles both.
constexpr int kDefaultWorkFactor = 18;
constexpr int kMinWorkFactor = 10;
constexpr int kMaxWorkFactor = 22;
