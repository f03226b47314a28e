// Test seam of our provider: not part of the library's exports. Lets a test
// make a chosen provider call fail, see which calls were made, and count the
// handles still open.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "crypto_api.h"

enum class ProviderCall {
    AcquireContext,
    CreateHash,
    HashData,
    DeriveKey,
    Encrypt,
    Decrypt,
    DestroyHash,
    DestroyKey,
    ReleaseContext,
};

// The call of that kind after skippedCalls more such calls fails with code,
// once. Only one fault is armed at a time.
void FailProviderCall(ProviderCall call, ErrorCode code, unsigned skippedCalls = 0);
void ClearProviderFault();

constexpr std::size_t kProviderCallLogCapacity = 64;

struct ProviderCallLog {
    ProviderCall calls[kProviderCallLogCapacity];
    std::size_t count; // calls beyond the capacity are counted, not kept
};

// Starts recording from an empty log; recording goes on from then.
void StartProviderCallLog();
// To be read while no call is at work.
const ProviderCallLog& RecordedProviderCalls();

std::size_t OpenProviderHandles();

struct ProviderEntryBytes {
    const unsigned char* bytes;
    std::size_t size; // 0 for a handle of no table
};

// The whole table entry behind a hash or key handle, open or destroyed, so
// that a test can see what a destroyed entry leaves behind.
ProviderEntryBytes EntryBehind(std::uintptr_t handle);

// Forgets every key container, as for a user who never ran the library.
void ForgetKeyContainers();

// Whether a test has armed a fault or started the log. Until then a call
// costs the seam this one read, inline, which stays in every core's cache.
extern std::atomic<bool> seamWatching;

// Called by the provider at the start of each call while the seam watches:
// records the call, and true with the code to report when the armed fault
// makes it fail now.
bool InjectedFailure(ProviderCall call, ErrorCode& code);
