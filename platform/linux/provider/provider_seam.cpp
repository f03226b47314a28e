#include "provider_seam.h"

#include "provider_tables.h"

namespace {

struct Fault {
    bool armed;
    ProviderCall call;
    ErrorCode code;
    unsigned skippedCalls;
} fault;

ProviderCallLog callLog;

template <typename Entry> ProviderEntryBytes BytesOf(const Entry& entry)
{
    return {reinterpret_cast<const unsigned char*>(&entry), sizeof entry};
}

} // namespace

bool InjectedFailure(ProviderCall call, ErrorCode& code)
{
    if (callLog.count < kProviderCallLogCapacity) callLog.calls[callLog.count] = call;
    ++callLog.count;
    if (!fault.armed || fault.call != call) return false;
    if (fault.skippedCalls > 0) {
        --fault.skippedCalls;
        return false;
    }
    fault.armed = false;
    code = fault.code;
    return true;
}

void FailProviderCall(ProviderCall call, ErrorCode code, unsigned skippedCalls)
{
    fault = {true, call, code, skippedCalls};
}

void ClearProviderFault()
{
    fault.armed = false;
}

void StartProviderCallLog()
{
    callLog.count = 0;
}

const ProviderCallLog& RecordedProviderCalls()
{
    return callLog;
}

std::size_t OpenProviderHandles()
{
    std::size_t open = 0;
    for (const Context& entry : providerTables.contexts) open += entry.open;
    for (const Hash& entry : providerTables.hashes) open += entry.open;
    for (const Key& entry : providerTables.keys) open += entry.open;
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
    for (Container& container : providerTables.containers) container.exists = false;
}
