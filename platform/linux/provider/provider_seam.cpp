#include "provider_seam.h"

#include <atomic>
#include <mutex>

#include "provider_tables.h"

namespace {

struct Fault {
    bool armed;
    ProviderCall call;
    ErrorCode code;
    unsigned skippedCalls;
};

// Calls may come from many threads at once: all but seamWatching is guarded.
std::mutex seamGuard;
Fault fault;
bool recording = false;
ProviderCallLog callLog;

void UpdateWatching()
{
    seamWatching.store(fault.armed || recording, std::memory_order_relaxed);
}

template <typename Entry> ProviderEntryBytes BytesOf(const Entry& entry)
{
    return {reinterpret_cast<const unsigned char*>(&entry), sizeof entry};
}

} // namespace

std::atomic<bool> seamWatching {false};

bool InjectedFailure(ProviderCall call, ErrorCode& code)
{
    const std::lock_guard<std::mutex> lock(seamGuard);
    if (recording) {
        if (callLog.count < kProviderCallLogCapacity) callLog.calls[callLog.count] = call;
        ++callLog.count;
    }
    if (!fault.armed || fault.call != call) return false;
    if (fault.skippedCalls > 0) {
        --fault.skippedCalls;
        return false;
    }
    fault.armed = false;
    UpdateWatching();
    code = fault.code;
    return true;
}

void FailProviderCall(ProviderCall call, ErrorCode code, unsigned skippedCalls)
{
    const std::lock_guard<std::mutex> lock(seamGuard);
    fault = {true, call, code, skippedCalls};
    UpdateWatching();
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
