// The Base provider's behaviour over our own cipher layer. Every call first
// reports itself to the test seam, which may make it fail.
#include <cstring>
#include <cwchar>
#include <mutex>

#include "crypto_api.h"
#include "final_messages.h"
#include "padding.h"
#include "platform.h"
#include "provider_seam.h"
#include "provider_tables.h"

ProviderTables providerTables;

namespace {

constexpr const wchar_t* kBaseProviderName = L"Microsoft Base Cryptographic Provider v1.0";
constexpr ErrorCode kErrorBadHash = 0x80090002;
constexpr ErrorCode kErrorBadHashState = 0x8009000c;

// The Base provider's RC2 keys: 40 bits of the digest, padded with 11 zero
// salt bytes, expanded with 40 effective bits.
constexpr std::size_t kRc2KeyBytes = 5;
constexpr std::size_t kRc2SaltBytes = 11;
constexpr unsigned kRc2EffectiveBits = 40;

// Like the platform's, the last error belongs to the calling thread.
thread_local ErrorCode lastError;

bool Fail(ErrorCode code)
{
    lastError = code;
    return false;
}

// True when the seam makes this call fail; its code is left for GetLastError.
bool FailedBySeam(ProviderCall call)
{
    ErrorCode code;
    if (!InjectedFailure(call, code)) return false;
    lastError = code;
    return true;
}

template <typename State>
Entry<State>* LookupEntry(Entry<State> (&table)[kTableSize], std::uintptr_t range, std::uintptr_t handle)
{
    if (handle < range || handle >= range + kTableSize) return nullptr;
    Entry<State>& entry = table[handle - range];
    return entry.open.load(std::memory_order_acquire) ? &entry : nullptr;
}

template <typename State>
State* Lookup(Entry<State> (&table)[kTableSize], std::uintptr_t range, std::uintptr_t handle)
{
    Entry<State>* entry = LookupEntry(table, range, handle);
    return entry != nullptr ? &entry->state : nullptr;
}

// Each thread starts looking where its last entry of the kind was: given back
// by the time of its next call, it is free again, and threads keep apart.
template <typename State>
State* Allocate(Entry<State> (&table)[kTableSize], std::uintptr_t range, std::uintptr_t* handle)
{
    thread_local std::size_t start = 0;
    for (std::size_t step = 0; step < kTableSize; ++step) {
        const std::size_t i = (start + step) % kTableSize;
        bool taken = false;
        if (table[i].open.load(std::memory_order_relaxed)
            || !table[i].open.compare_exchange_strong(taken, true, std::memory_order_acquire))
            continue;
        start = i;
        *handle = range + i;
        return &table[i].state;
    }
    Fail(kErrorNoMemory);
    return nullptr;
}

// The state is wiped before the entry is free for another call to take.
template <typename State> void GiveBack(Entry<State>& entry)
{
    WipeSecret(&entry.state, sizeof entry.state);
    entry.open.store(false, std::memory_order_release);
}

std::mutex creatingContainers;

// A child forked while another thread creates a container finds the lock
// free, and the container made or not made.
const struct GuardedAcrossFork {
    GuardedAcrossFork()
    {
        OnFork([] { creatingContainers.lock(); }, [] { creatingContainers.unlock(); });
    }
} guardedAcrossFork;

const Container* FindContainer(const wchar_t* name)
{
    for (const Container& container : providerTables.containers)
        if (container.exists.load(std::memory_order_acquire) && std::wcscmp(container.name, name) == 0)
            return &container;
    return nullptr;
}

bool CreateContainer(const wchar_t* name)
{
    if (std::wcslen(name) >= kContainerNameCapacity) return Fail(kErrorBadKeyset);
    const std::lock_guard<std::mutex> lock(creatingContainers);
    InsideContainerCreation();
    if (FindContainer(name) != nullptr) return Fail(kErrorKeysetExists);
    for (Container& container : providerTables.containers) {
        if (!container.exists.load(std::memory_order_relaxed)) {
            std::wcscpy(container.name, name);
            container.exists.store(true, std::memory_order_release);
            return true;
        }
    }
    return Fail(kErrorNoMemory);
}

} // namespace

bool CryptAcquireContextW(ProviderHandle* context, const wchar_t* container, const wchar_t* provider,
    std::uint32_t providerType, std::uint32_t flags)
{
    if (FailedBySeam(ProviderCall::AcquireContext)) return false;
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
    return Allocate(providerTables.contexts, kContextRange, context) != nullptr;
}

bool CryptCreateHash(
    ProviderHandle context, AlgorithmId algorithm, KeyHandle key, std::uint32_t flags, HashHandle* hash)
{
    if (FailedBySeam(ProviderCall::CreateHash)) return false;
    if (Lookup(providerTables.contexts, kContextRange, context) == nullptr) return Fail(kErrorBadUid);
    if (algorithm != kAlgorithmMd5) return Fail(kErrorBadAlgorithm);
    if (key != 0) return Fail(kErrorBadHash);
    if (flags != 0) return Fail(kErrorBadFlags);
    HashState* entry = Allocate(providerTables.hashes, kHashRange, hash);
    if (entry == nullptr) return false;
    entry->finished = false;
    Md5Start(entry->md5);
    return true;
}

bool CryptHashData(HashHandle hash, const std::uint8_t* data, ByteCount size, std::uint32_t flags)
{
    if (FailedBySeam(ProviderCall::HashData)) return false;
    HashState* entry = Lookup(providerTables.hashes, kHashRange, hash);
    if (entry == nullptr) return Fail(kErrorBadHash);
    if (flags != 0) return Fail(kErrorBadFlags);
    if (entry->finished) return Fail(kErrorBadHashState);
    Md5Update(entry->md5, data, size);
    return true;
}

bool CryptDeriveKey(
    ProviderHandle context, AlgorithmId algorithm, HashHandle hash, std::uint32_t flags, KeyHandle* key)
{
    if (FailedBySeam(ProviderCall::DeriveKey)) return false;
    if (Lookup(providerTables.contexts, kContextRange, context) == nullptr) return Fail(kErrorBadUid);
    HashState* hashEntry = Lookup(providerTables.hashes, kHashRange, hash);
    if (hashEntry == nullptr) return Fail(kErrorBadHash);
    if (algorithm != kAlgorithmRc2) return Fail(kErrorBadAlgorithm);
    // Only the default key length (upper 16 bits zero) is offered.
    if ((flags & ~kKeyExportable) != 0) return Fail(kErrorBadFlags);
    KeyState* entry = Allocate(providerTables.keys, kKeyRange, key);
    if (entry == nullptr) return false;
    if (!hashEntry->finished) {
        Md5Finish(hashEntry->md5, hashEntry->digest);
        hashEntry->finished = true;
    }
    std::uint8_t keyBytes[kRc2KeyBytes + kRc2SaltBytes] = {};
    std::memcpy(keyBytes, hashEntry->digest, kRc2KeyBytes);
    Rc2ExpandKey(entry->schedule, keyBytes, sizeof keyBytes, kRc2EffectiveBits);
    WipeSecret(keyBytes, sizeof keyBytes);
    std::memset(entry->chain.value, 0, sizeof entry->chain.value);
    entry->crew = nullptr;
    return true;
}

bool CryptEncrypt(KeyHandle key, HashHandle hash, bool final, std::uint32_t flags, std::uint8_t* data,
    ByteCount* count, ByteCount capacity)
{
    if (FailedBySeam(ProviderCall::Encrypt)) return false;
    KeyState* entry = Lookup(providerTables.keys, kKeyRange, key);
    if (entry == nullptr) return Fail(kErrorBadUid);
    if (hash != 0) return Fail(kErrorBadHash);
    if (flags != 0) return Fail(kErrorBadFlags);
    const ByteCount required = final ? ByteCount(PaddedSize(*count)) : *count;
    if (!final && *count % kCipherBlock != 0) return Fail(kErrorBadData);
    if (data == nullptr) {
        *count = required;
        return true;
    }
    if (required > capacity) {
        *count = required;
        return Fail(kErrorMoreData);
    }
    if (final) AppendPadding(data, *count);
    CbcEncrypt(entry->schedule, entry->chain, data, required / kCipherBlock);
    *count = required;
    if (final) std::memset(entry->chain.value, 0, sizeof entry->chain.value);
    return true;
}

bool CryptDecrypt(
    KeyHandle key, HashHandle hash, bool final, std::uint32_t flags, std::uint8_t* data, ByteCount* count)
{
    if (FailedBySeam(ProviderCall::Decrypt)) return false;
    KeyState* entry = Lookup(providerTables.keys, kKeyRange, key);
    if (entry == nullptr) return Fail(kErrorBadUid);
    if (hash != 0) return Fail(kErrorBadHash);
    if (flags != 0) return Fail(kErrorBadFlags);
    const bool wholeBlocks = *count % kCipherBlock == 0 && !(final && *count == 0);
    if (wholeBlocks)
        CbcDecryptOnCrew(entry->crew, entry->schedule, entry->chain, data, *count / kCipherBlock);
    if (!final) {
        if (!wholeBlocks) return Fail(kErrorBadData);
        InjectedCount(*count);
        return true;
    }
    // A final call ends the message, whether its data are refused or not.
    std::memset(entry->chain.value, 0, sizeof entry->chain.value);
    std::size_t unpadded;
    if (!wholeBlocks || !UnpaddedSize(data, *count, &unpadded)) return Fail(kErrorBadData);
    *count = ByteCount(unpadded);
    return true;
}

bool EncryptFinalMessages(
    KeyHandle key, std::uint8_t* const* messages, ByteCount* counts, std::size_t count, std::size_t& done)
{
    done = 0;
    if (count > kFinalMessagesAtOnce) return Fail(kErrorBadData);
    // Each message is a call of its own to the seam and to the checks, in
    // order; those before the first refused are encrypted.
    std::size_t blocks[kFinalMessagesAtOnce];
    KeyState* entry = nullptr;
    bool accepted = true;
    for (; done < count; ++done) {
        if (FailedBySeam(ProviderCall::Encrypt)) {
            accepted = false;
            break;
        }
        if (entry == nullptr) entry = Lookup(providerTables.keys, kKeyRange, key);
        if (entry == nullptr) {
            accepted = Fail(kErrorBadUid);
            break;
        }
        const ByteCount required = ByteCount(PaddedSize(counts[done]));
        if (required > kFinalMessageCapacity) {
            counts[done] = required;
            accepted = Fail(kErrorMoreData);
            break;
        }
        AppendPadding(messages[done], counts[done]);
        blocks[done] = required / kCipherBlock;
        counts[done] = required;
    }
    if (done == 0) return accepted;
    // A message that calls which were not final left open goes on from its
    // chaining value; every later one starts afresh.
    const CbcChain fresh {};
    std::size_t first = 0;
    if (std::memcmp(entry->chain.value, fresh.value, sizeof fresh.value) != 0) {
        CbcEncrypt(entry->schedule, entry->chain, messages[0], blocks[0]);
        entry->chain = fresh;
        first = 1;
    }
    CbcEncryptMessages(entry->schedule, messages + first, blocks + first, done - first);
    return accepted;
}

bool DecryptFinalMessages(
    KeyHandle key, std::uint8_t* data, ByteCount* counts, std::size_t count, std::size_t& done)
{
    done = 0;
    if (count > kFinalMessagesAtOnce) return Fail(kErrorBadData);
    KeyState* entry = Lookup(providerTables.keys, kKeyRange, key);
    // The leading messages of whole blocks go through one CBC pass, which
    // chains each message's first block to the one before it: that block is
    // then mended with the last ciphertext block of the message before,
    // saved beforehand, as starting afresh would have left it.
    std::uint8_t lastBlocks[kFinalMessagesAtOnce][kCipherBlock];
    std::size_t whole = 0;
    std::size_t blocks = 0;
    for (; whole < count && counts[whole] != 0 && counts[whole] % kCipherBlock == 0; ++whole) {
        blocks += counts[whole] / kCipherBlock;
        std::memcpy(lastBlocks[whole], data + (blocks - 1) * kCipherBlock, kCipherBlock);
    }
    const CbcChain opening = entry != nullptr ? entry->chain : CbcChain {};
    if (entry != nullptr && whole > 0) {
        CbcDecrypt(entry->schedule, entry->chain, data, blocks);
        std::size_t offset = counts[0];
        for (std::size_t i = 1; i < whole; offset += counts[i], ++i)
            for (std::size_t b = 0; b < kCipherBlock; ++b) data[offset + b] ^= lastBlocks[i - 1][b];
    }
    // Each message is then a call of its own to the seam and to the checks.
    for (std::size_t offset = 0; done < count; ++done) {
        if (FailedBySeam(ProviderCall::Decrypt)) {
            // As if this message had not been started.
            if (entry != nullptr) entry->chain = done == 0 ? opening : CbcChain {};
            return false;
        }
        if (entry == nullptr) return Fail(kErrorBadUid);
        // A final call ends the message, whether its data are refused or not.
        entry->chain = CbcChain {};
        const std::size_t size = counts[done];
        std::size_t unpadded;
        if (done >= whole || !UnpaddedSize(data + offset, size, &unpadded)) return Fail(kErrorBadData);
        counts[done] = ByteCount(unpadded);
        offset += size;
    }
    return true;
}

bool CryptDestroyHash(HashHandle hash)
{
    if (FailedBySeam(ProviderCall::DestroyHash)) return false;
    Hash* entry = LookupEntry(providerTables.hashes, kHashRange, hash);
    if (entry == nullptr) return Fail(kErrorBadHash);
    GiveBack(*entry);
    return true;
}

bool CryptDestroyKey(KeyHandle key)
{
    if (FailedBySeam(ProviderCall::DestroyKey)) return false;
    Key* entry = LookupEntry(providerTables.keys, kKeyRange, key);
    if (entry == nullptr) return Fail(kErrorBadUid);
    StopSliceCrew(entry->state.crew);
    GiveBack(*entry);
    return true;
}

bool CryptReleaseContext(ProviderHandle context, std::uint32_t flags)
{
    if (FailedBySeam(ProviderCall::ReleaseContext)) return false;
    Context* entry = LookupEntry(providerTables.contexts, kContextRange, context);
    if (entry == nullptr) return Fail(kErrorBadUid);
    if (flags != 0) return Fail(kErrorBadFlags);
    GiveBack(*entry);
    return true;
}

ErrorCode GetLastError()
{
    return lastError;
}
