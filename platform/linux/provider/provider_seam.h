// Test seam of our provider: not part of the library's exports. Lets a test
// make a chosen provider call fail, see which calls were made, and count the
// handles still open.
#pragma once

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
// The same, but the call throws std::system_error, as a lock the system
// refuses would. For calls on the calling thread only.
void ThrowFromProviderCall(ProviderCall call, unsigned skippedCalls = 0);
// The decryption that is not final after skippedCalls more such decryptions
// succeeds but reports one block fewer than it was given, once: a count no
// provider gives there, which its callers must not take on trust.
void ShortenProviderDecryption(unsigned skippedCalls = 0);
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

// The next creation of a key container runs inside while it holds the
// containers' lock, once: a test widens that locked stretch as far as it
// needs.
void WidenNextContainerCreation(void (*inside)());

// Called by the provider at the start of each call: records the call, and
// true with the code to report when the armed fault makes it fail now, or
// throws when the fault is a throw.
bool InjectedFailure(ProviderCall call, ErrorCode& code);
// Called by the provider while it holds the lock of a container's creation.
void InsideContainerCreation();
// Called by the provider after a decryption that is not final succeeded: the
// count to report, as the armed fault may have shortened it.
void InjectedCount(ByteCount& count);
