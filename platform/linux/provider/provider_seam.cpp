#include "provider_seam.h"

#include <atomic>
#include <mutex>
#include <system_error>

#include "platform.h"
#include "provider_tables.h"

namespace {

// What the armed fault does to its call: fail it, throw, or (a decryption
// that is not final) report a block fewer than it decrypted.
enum class Effect { Fail, Throw, Shorten };

struct Fault {
    bool armed;
    ProviderCall call;
    ErrorCode code;
    unsigned skippedCalls;
    Effect effect;
};

// Calls may come from many threads at once. Until a test arms a fault or
// starts the log, a call costs the seam one read of watching, which stays in
// every core's cache; the rest is guarded.
std::atomic<bool> watching {false};
std::mutex seamGuard;
std::atomic<void (*)()> widening {nullptr};
Fault fault;
bool recording = false;
ProviderCallLog callLog;

// Tests fork too: a child finds the guard free.
const struct GuardedAcrossFork {
    GuardedAcrossFork()
    {
        OnFork([] { seamGuard.lock(); }, [] { seamGuard.unlock(); });
    }
} guardedAcrossFork;

void UpdateWatching()
{
    watching.store(fault.armed || recording, std::memory_order_relaxed);
}

// Whether the armed fault of that effect takes effect on this call: once,
// after the calls it was to skip. Called under the guard.
bool FaultStrikes(ProviderCall call, Effect effect)
{
    if (!fault.armed || fault.call != call || fault.effect != effect) return false;
    if (fault.skippedCalls > 0) {
        --fault.skippedCalls;
        return false;
    }
    fault.armed = false;
    UpdateWatching();
    return true;
}

void Arm(const Fault& armed)
{
    const std::lock_guard<std::mutex> lock(seamGuard);
    fault = armed;
    UpdateWatching();
}

template <typename Entry> ProviderEntryBytes BytesOf(const Entry& entry)
{
    return {reinterpret_cast<const unsigned char*>(&entry), sizeof entry};
}

} // namespace

bool InjectedFailure(ProviderCall call, ErrorCode& code)
{
    if (!watching.load(std::memory_order_relaxed)) return false;
    const std::lock_guard<std::mutex> lock(seamGuard);
    if (recording) {
        if (callLog.count < kProviderCallLogCapacity) callLog.calls[callLog.count] = call;
        ++callLog.count;
    }
    if (FaultStrikes(call, Effect::Throw))
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    if (!FaultStrikes(call, Effect::Fail)) return false;
    code = fault.code;
    return true;
}

void InjectedCount(ByteCount& count)
{
    if (!watching.load(std::memory_order_relaxed)) return;
    const std::lock_guard<std::mutex> lock(seamGuard);
    if (FaultStrikes(ProviderCall::Decrypt, Effect::Shorten)) count -= kCipherBlock;
}

void FailProviderCall(ProviderCall call, ErrorCode code, unsigned skippedCalls)
{
    Arm({true, call, code, skippedCalls, Effect::Fail});
}

void ThrowFromProviderCall(ProviderCall call, unsigned skippedCalls)
{
    Arm({true, call, 0, skippedCalls, Effect::Throw});
}

void ShortenProviderDecryption(unsigned skippedCalls)
{
    Arm({true, ProviderCall::Decrypt, 0, skippedCalls, Effect::Shorten});
}

void ClearProviderFault()
{
    const std::lock_guard<std::mutex> lock(seamGuard);
    fault.armed = false;
    UpdateWatching();
}

void StartProviderCallLog()
{
    const std::lock_guard<std::mutex> lock(seamGuard);
    recording = true;
    callLog.count = 0;
    UpdateWatching();
}

const ProviderCallLog& RecordedProviderCalls()
{
    return callLog;
}

std::size_t OpenProviderHandles()
{
    std::size_t open = 0;
    for (const Context& entry : providerTables.contexts) open += entry.open.load();
    for (const Hash& entry : providerTables.hashes) open += entry.open.load();
    for (const Key& entry : providerTables.keys) open += entry.open.load();
    return open;
}

ProviderEntryBytes EntryBehind(std::uintptr_t handle)
{
    if (handle >= kHashRange && handle < kHashRange + kTableSize)
        return BytesOf(providerTables.hashes[handle - kHashRange]);
    if (handle >= kKeyRange && handle < kKeyRange + kTableSize)
        return BytesOf(providerTables.keys[handle - kKeyRange]);
    return {nullptr, 0};
}

void ForgetKeyContainers()
{
    for (Container& container : providerTables.containers) container.exists.store(false);
}

void WidenNextContainerCreation(void (*inside)())
{
    widening.store(inside);
}

void InsideContainerCreation()
{
    if (void (*inside)() = widening.exchange(nullptr)) inside();
}
