// The cipher provider calls as the library makes them, served by the
// platform's CryptoAPI.
#pragma once

#include <windows.h>

#include <wincrypt.h> // needs the types of windows.h

#include <cstddef>

using ProviderHandle = HCRYPTPROV;
using HashHandle = HCRYPTHASH;
using KeyHandle = HCRYPTKEY;
using ByteCount = DWORD;
using AlgorithmId = ALG_ID;
using ErrorCode = DWORD;

constexpr DWORD kProviderRsaFull = PROV_RSA_FULL;
constexpr DWORD kNewKeySet = CRYPT_NEWKEYSET;
constexpr AlgorithmId kAlgorithmMd5 = CALG_MD5;
constexpr AlgorithmId kAlgorithmRc2 = CALG_RC2;
constexpr DWORD kKeyExportable = CRYPT_EXPORTABLE;
constexpr ErrorCode kErrorBadData = ErrorCode(NTE_BAD_DATA);
constexpr ErrorCode kErrorKeysetExists = ErrorCode(NTE_EXISTS);

// Acquiring a context opens the user's key store, milliseconds against the
// microseconds of a small call's own work: calls share one context.
constexpr bool kProviderContextOutlivesCalls = true;

// The platform's provider takes one message a call (final_messages.h).
constexpr std::size_t kFinalMessagesAtOnce = 1;
