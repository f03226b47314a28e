#include "key_container.h"

#include "messages.h"
#include "status.h"

namespace {

constexpr const wchar_t* kContainerName = L"Corvanel";
constexpr const wchar_t* kProviderName = L"Microsoft Base Cryptographic Provider v1.0";

bool Open(ProviderHandle& context)
{
    return CryptAcquireContextW(&context, kContainerName, kProviderName, kProviderRsaFull, 0);
}

bool Report()
{
    SetStatus(kMessageAcquireContext, GetLastError());
    return false;
}

} // namespace

bool OpenKeyContainer(ProviderHandle& context)
{
    if (Open(context)) return true;
    // The container is missing on first use: create it, then open it as every
    // later call will. Another thread or process may have created it since
    // the first attempt, and then opening it is all that is left to do.
    if (CryptAcquireContextW(&context, kContainerName, kProviderName, kProviderRsaFull, kNewKeySet))
        CryptReleaseContext(context, 0);
    else if (GetLastError() != kErrorKeysetExists)
        return Report();
    context = 0;
    return Open(context) || Report();
}
