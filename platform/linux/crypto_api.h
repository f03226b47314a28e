// The cipher provider calls as the library makes them, served by our own
// provider (provider/provider.cpp) with the behaviour of the platform's Base provider:
// MD5 hashes, RC2 keys of 40 bits derived from them, CBC with PKCS#5 padding.
#pragma once

#include <cstddef>
#include <cstdint>

using ProviderHandle = std::uintptr_t;
using HashHandle = std::uintptr_t;
using KeyHandle = std::uintptr_t;
using ByteCount = std::uint32_t;
using AlgorithmId = std::uint32_t;
using ErrorCode = std::uint32_t;

constexpr std::uint32_t kProviderRsaFull = 1;
constexpr std::uint32_t kNewKeySet = 0x8;
constexpr AlgorithmId kAlgorithmMd5 = 0x8003;
constexpr AlgorithmId kAlgorithmRc2 = 0x6602;
constexpr std::uint32_t kKeyExportable = 0x1;

// Our contexts cost nothing to acquire: each call acquires and releases its
// own, as the platform's calls are described.
constexpr bool kProviderContextOutlivesCalls = false;

// Short messages that our provider runs side by side in one call
// (final_messages.h): enough that the rounds of retries, a fifth as many
// each, still fill its widest lanes.
constexpr std::size_t kFinalMessagesAtOnce = 128;

// Codes left for GetLastError, the values the platform uses.
constexpr ErrorCode kErrorBadData = 0x80090005; // length or padding wrong
constexpr ErrorCode kErrorBadUid = 0x80090001; // unknown handle
constexpr ErrorCode kErrorBadAlgorithm = 0x80090008; // unsupported algorithm
constexpr ErrorCode kErrorBadFlags = 0x80090009; // unsupported flags
constexpr ErrorCode kErrorNoMemory = 0x8009000e; // handle table full
constexpr ErrorCode kErrorKeysetExists = 0x8009000f; // creating an existing container
constexpr ErrorCode kErrorBadKeyset = 0x80090016; // opening a missing container
constexpr ErrorCode kErrorBadProviderType = 0x80090017; // provider of another type
constexpr ErrorCode kErrorKeysetNotDefined = 0x80090019; // unknown provider name
constexpr ErrorCode kErrorMoreData = 0xea; // output would not fit

bool CryptAcquireContextW(ProviderHandle* context, const wchar_t* container, const wchar_t* provider,
    std::uint32_t providerType, std::uint32_t flags);
bool CryptCreateHash(
    ProviderHandle context, AlgorithmId algorithm, KeyHandle key, std::uint32_t flags, HashHandle* hash);
bool CryptHashData(HashHandle hash, const std::uint8_t* data, ByteCount size, std::uint32_t flags);
bool CryptDeriveKey(
    ProviderHandle context, AlgorithmId algorithm, HashHandle hash, std::uint32_t flags, KeyHandle* key);
// Encrypts *count bytes of data in place; a final call pads, so data must hold
// capacity bytes. On kErrorMoreData *count is the size required.
bool CryptEncrypt(KeyHandle key, HashHandle hash, bool final, std::uint32_t flags, std::uint8_t* data,
    ByteCount* count, ByteCount capacity);
// Decrypts *count bytes of data in place (a multiple of 8); a final call
// checks and removes the padding. A failure leaves *count as it was given.
bool CryptDecrypt(
    KeyHandle key, HashHandle hash, bool final, std::uint32_t flags, std::uint8_t* data, ByteCount* count);
bool CryptDestroyHash(HashHandle hash);
bool CryptDestroyKey(KeyHandle key);
bool CryptReleaseContext(ProviderHandle context, std::uint32_t flags);
ErrorCode GetLastError();
