// Handles index fixed tables, so that no call allocates; each kind of handle
// has its own range, so a handle of one kind given as another is refused.
#include <cstring>
#include <cwchar>

#include "cbc.h"
#include "crypto_api.h"
#include "md5.h"
#include "padding.h"
#include "platform.h"
#include "provider_seam.h"
#include "rc2.h"

namespace {

constexpr const wchar_t* kBaseProviderName = L"Microsoft Base Cryptographic Provider v1.0";
constexpr std::size_t kTableSize = 16;
// The ranges lie 0x1000 apart and a table fills 16 values, so contexts are 0x1000 to 0x100f and
// cannot run into hashes. Zero falls in no range, which lets it stand for "no key" or "no hash" in
// the calls below.
constexpr std::uintptr_t kContextRange = 0x1000;
constexpr std::uintptr_t kHashRange = 0x2000;
constexpr std::uintptr_t kKeyRange = 0x3000;
constexpr ErrorCode kErrorBadHash = 0x80090002;
constexpr ErrorCode kErrorBadHashState = 0x8009000c;

// The Base provider's RC2 keys: 40 bits of the digest, padded with 11 zero
// salt bytes, expanded with 40 effective bits.
constexpr std::size_t kRc2KeyBytes = 5;
constexpr std::size_t kRc2SaltBytes = 11;
constexpr unsigned kRc2EffectiveBits = 40;

constexpr std::size_t kMaxContainers = 8;
// Counts the terminator, so the longest name kept has 259 characters.
constexpr std::size_t kContainerNameCapacity = 260;

struct Container {
    bool exists;
    wchar_t name[kContainerNameCapacity];
};

struct Context {
    bool open;
};

// The digest holds a result only once finished is set. The first key derivation sets it; from then
// on new data are refused and later derivations reuse the digest.
struct Hash {
    bool open;
    bool finished;
    Md5State state;
    std::uint8_t digest[kMd5DigestSize];
};

// The chain carries the last ciphertext block from one non-final call to the next, and a final
// call zeroes it, so one key can process message after message.
struct Key {
    bool open;
    Rc2Schedule schedule;
    CbcChain chain;
};

Container containers[kMaxContainers];
Context contexts[kTableSize];
Hash hashes[kTableSize];
Key keys[kTableSize];

// Each thread sees its own last failure. A call that succeeds leaves the old code in place, so it
// means something only right after a failure.
thread_local ErrorCode lastError;

// A fault strikes once: with skippedCalls at 2, two matching calls go through, the third fails
// with code, and the fault disarms itself.
struct Fault {
    bool armed;
    ProviderCall call;
    ErrorCode code;
    unsigned skippedCalls;
} fault;

ProviderCallLog callLog;

bool Fail(ErrorCode code)
{
    lastError = code;
    return false;
}

// Records the call and tells whether the armed fault makes it fail now.
bool InjectedFailure(ProviderCall call)
{
    // The count runs on past the capacity while only the first calls are stored, so a reader must
    // bound its index by both.
    if (callLog.count < kProviderCallLogCapacity) callLog.calls[callLog.count] = call;
    ++callLog.count;
    if (!fault.armed || fault.call != call) return false;
    if (fault.skippedCalls > 0) {
        --fault.skippedCalls;
        return false;
    }
    fault.armed = false;
    lastError = fault.code;
    return true;
}

// Turns a handle into its open entry, or null. Handle 0x2003 finds hashes[3]; looked up as a key
// it lies below 0x3000 and gives null. Testing the lower bound first keeps the subtraction from
// wrapping.
template <typename Entry>
Entry* Lookup(Entry (&table)[kTableSize], std::uintptr_t range, std::uintptr_t handle)
{
    if (handle < range || handle >= range + kTableSize) return nullptr;
    Entry& entry = table[handle - range];
    return entry.open ? &entry : nullptr;
}

// Takes the lowest closed slot, so a handle's value comes back once its entry is closed. Only open
// is set here; the caller must initialise the other fields. With all slots open, handle and entry
// are left unwritten.
template <typename Entry>
bool Allocate(Entry (&table)[kTableSize], std::uintptr_t range, std::uintptr_t* handle,
              Entry** entry)
{
    for (std::size_t i = 0; i < kTableSize; ++i) {
        if (!table[i].open) {
            table[i].open = true;
            *handle = range + i;
            *entry = &table[i];
            return true;
        }
    }
    return Fail(kErrorNoMemory);
}

Container* FindContainer(const wchar_t* name)
{
    for (Container& container : containers)
        if (container.exists && std::wcscmp(container.name, name) == 0) return &container;
    return nullptr;
}

bool CreateContainer(const wchar_t* name)
{
    if (FindContainer(name) != nullptr) return Fail(kErrorKeysetExists);
    // Keeps the copy below within the slot, terminator included.
    if (std::wcslen(name) >= kContainerNameCapacity) return Fail(kErrorBadKeyset);
    for (Container& container : containers) {
        if (!container.exists) {
            container.exists = true;
            std::wcscpy(container.name, name);
            return true;
        }
    }
    return Fail(kErrorNoMemory);
}

} // namespace

// With kNewKeySet the container must not exist yet; with no flags it must. The container matters
// only at this moment: the context entry keeps no link to it.
bool CryptAcquireContextW(ProviderHandle* context, const wchar_t* container,
                          const wchar_t* provider, std::uint32_t providerType, std::uint32_t flags)
{
    if (InjectedFailure(ProviderCall::AcquireContext)) return false;
    if (providerType != kProviderRsaFull) return Fail(kErrorBadProviderType);
    if (provider != nullptr && std::wcscmp(provider, kBaseProviderName) != 0)
        return Fail(kErrorKeysetNotDefined);
    const wchar_t* name = container != nullptr ? container : L"";
    if (flags == kNewKeySet) {
        if (!CreateContainer(name)) return false;
    } else if (flags != 0) {
        return Fail(kErrorBadFlags);
    } else if (FindContainer(name) == nullptr) {
        return Fail(kErrorBadKeyset);
    }
    Context* entry;
    return Allocate(contexts, kContextRange, context, &entry);
}

bool CryptCreateHash(ProviderHandle context, AlgorithmId algorithm, KeyHandle key,
                     std::uint32_t flags, HashHandle* hash)
{
    if (InjectedFailure(ProviderCall::CreateHash)) return false;
    if (Lookup(contexts, kContextRange, context) == nullptr) return Fail(kErrorBadUid);
    if (algorithm != kAlgorithmMd5) return Fail(kErrorBadAlgorithm);
    // Keyed hashes are not offered, so a key given here is refused.
    if (key != 0) return Fail(kErrorBadHash);
    if (flags != 0) return Fail(kErrorBadFlags);
    Hash* entry;
    if (!Allocate(hashes, kHashRange, hash, &entry)) return false;
    entry->finished = false;
    Md5Start(entry->state);
    return true;
}

bool CryptHashData(HashHandle hash, const std::uint8_t* data, ByteCount size, std::uint32_t flags)
{
    if (InjectedFailure(ProviderCall::HashData)) return false;
    Hash* entry = Lookup(hashes, kHashRange, hash);
    if (entry == nullptr) return Fail(kErrorBadHash);
    if (flags != 0) return Fail(kErrorBadFlags);
    if (entry->finished) return Fail(kErrorBadHashState);
    Md5Update(entry->state, data, size);
    return true;
}

// Finishes the hash if that is still to be done, then expands the first five digest bytes into a
// new key. All arguments are checked before a slot is taken, so a refused call leaves no key open
// and the hash still accepting data.
bool CryptDeriveKey(ProviderHandle context, AlgorithmId algorithm, HashHandle hash,
                    std::uint32_t flags, KeyHandle* key)
{
    if (InjectedFailure(ProviderCall::DeriveKey)) return false;
    if (Lookup(contexts, kContextRange, context) == nullptr) return Fail(kErrorBadUid);
    Hash* hashEntry = Lookup(hashes, kHashRange, hash);
    if (hashEntry == nullptr) return Fail(kErrorBadHash);
    if (algorithm != kAlgorithmRc2) return Fail(kErrorBadAlgorithm);
    // Only the default key length (upper 16 bits zero) is offered.
    if ((flags & ~kKeyExportable) != 0) return Fail(kErrorBadFlags);
    Key* entry;
    if (!Allocate(keys, kKeyRange, key, &entry)) return false;
    // Finishing happens once per hash; a second key from the same hash reads the stored digest
    // instead of finishing the state again.
    if (!hashEntry->finished) {
        Md5Finish(hashEntry->state, hashEntry->digest);
        hashEntry->finished = true;
    }
    // The zero initialiser supplies the salt: bytes 0 to 4 are overwritten from the digest, and
    // bytes 5 to 15 stay zero.
    std::uint8_t keyBytes[kRc2KeyBytes + kRc2SaltBytes] = {};
    std::memcpy(keyBytes, hashEntry->digest, kRc2KeyBytes);
    Rc2ExpandKey(entry->schedule, keyBytes, sizeof keyBytes, kRc2EffectiveBits);
    WipeSecret(keyBytes, sizeof keyBytes);
    std::memset(entry->chain.value, 0, sizeof entry->chain.value);
    return true;
}

// Encrypts in place. On entry count is the plaintext size, on success the ciphertext size, which a
// final call's padding makes larger; capacity is the room at data.
bool CryptEncrypt(KeyHandle key, HashHandle hash, bool final, std::uint32_t flags,
                  std::uint8_t* data, ByteCount* count, ByteCount capacity)
{
    if (InjectedFailure(ProviderCall::Encrypt)) return false;
    Key* entry = Lookup(keys, kKeyRange, key);
    if (entry == nullptr) return Fail(kErrorBadUid);
    if (hash != 0) return Fail(kErrorBadHash);
    if (flags != 0) return Fail(kErrorBadFlags);
    const ByteCount required = final ? ByteCount(PaddedSize(*count)) : *count;
    if (!final && *count % kRc2BlockSize != 0) return Fail(kErrorBadData);
    // Null data only asks for the size; the chain does not move.
    if (data == nullptr) {
        *count = required;
        return true;
    }
    // Refused before data or chain change, so the caller can repeat the call with a larger buffer.
    if (required > capacity) {
        *count = required;
        return Fail(kErrorMoreData);
    }
    // The padding must go in before encryption, while count still holds the unpadded size.
    if (final) AppendPadding(data, *count);
    CbcEncrypt(entry->schedule, entry->chain, data, required / kRc2BlockSize);
    *count = required;
    if (final) std::memset(entry->chain.value, 0, sizeof entry->chain.value);
    return true;
}

bool CryptDecrypt(KeyHandle key, HashHandle hash, bool final, std::uint32_t flags,
                  std::uint8_t* data, ByteCount* count)
{
    if (InjectedFailure(ProviderCall::Decrypt)) return false;
    Key* entry = Lookup(keys, kKeyRange, key);
    if (entry == nullptr) return Fail(kErrorBadUid);
    if (hash != 0) return Fail(kErrorBadHash);
    if (flags != 0) return Fail(kErrorBadFlags);
    // A final call needs at least one block, since padding is never absent; an empty non-final
    // call is accepted and does nothing.
    const bool wholeBlocks = *count % kRc2BlockSize == 0 && !(final && *count == 0);
    // Decryption is in place and comes before the padding check, so when the padding is refused
    // data are already overwritten, though count keeps its old value.
    if (wholeBlocks) CbcDecrypt(entry->schedule, entry->chain, data, *count / kRc2BlockSize);
    if (!final) return wholeBlocks || Fail(kErrorBadData);
    // A final call ends the message, whether its data are refused or not.
    std::memset(entry->chain.value, 0, sizeof entry->chain.value);
    std::size_t unpadded;
    if (!wholeBlocks || !UnpaddedSize(data, *count, &unpadded)) return Fail(kErrorBadData);
    *count = ByteCount(unpadded);
    return true;
}

bool CryptDestroyHash(HashHandle hash)
{
    if (InjectedFailure(ProviderCall::DestroyHash)) return false;
    Hash* entry = Lookup(hashes, kHashRange, hash);
    if (entry == nullptr) return Fail(kErrorBadHash);
    // Nothing else clears open: zeroing the whole entry, state and digest included, is also what
    // frees the slot.
    WipeSecret(entry, sizeof *entry);
    return true;
}

bool CryptDestroyKey(KeyHandle key)
{
    if (InjectedFailure(ProviderCall::DestroyKey)) return false;
    Key* entry = Lookup(keys, kKeyRange, key);
    if (entry == nullptr) return Fail(kErrorBadUid);
    // Wipes the schedule and chain, and frees the slot by the same stroke.
    WipeSecret(entry, sizeof *entry);
    return true;
}

// Hashes and keys made through the context stay open, as no entry records which context it came
// from. A release refused for its flags leaves the context open too.
bool CryptReleaseContext(ProviderHandle context, std::uint32_t flags)
{
    if (InjectedFailure(ProviderCall::ReleaseContext)) return false;
    Context* entry = Lookup(contexts, kContextRange, context);
    if (entry == nullptr) return Fail(kErrorBadUid);
    if (flags != 0) return Fail(kErrorBadFlags);
    entry->open = false;
    return true;
}

ErrorCode GetLastError()
{
    return lastError;
}

// Replaces a fault armed earlier, whether it has struck or not.
void FailProviderCall(ProviderCall call, ErrorCode code, unsigned skippedCalls)
{
    fault = {true, call, code, skippedCalls};
}

void ClearProviderFault()
{
    fault.armed = false;
}

// Recording never stops; this only moves it back to the first place, over the old entries.
void StartProviderCallLog()
{
    callLog.count = 0;
}

// The log itself, not a copy: later provider calls go on changing it.
const ProviderCallLog& RecordedProviderCalls()
{
    return callLog;
}

// Each open flag adds 0 or 1. Key containers are not handles and are not counted.
std::size_t OpenProviderHandles()
{
    std::size_t open = 0;
    for (const Context& entry : contexts) open += entry.open;
    for (const Hash& entry : hashes) open += entry.open;
    for (const Key& entry : keys) open += entry.open;
    return open;
}

void ForgetKeyContainers()
{
    for (Container& container : containers) container.exists = false;
}
