#include "cipher_setup.h"

#include "conversions.h"
#include "messages.h"
#include "status.h"
#include "working_buffers.h"

namespace {

constexpr const wchar_t* kContainerName = L"Corvanel";
constexpr const wchar_t* kProviderName = L"Microsoft Base Cryptographic Provider v1.0";

bool Report(const wchar_t* message)
{
    SetStatus(message, GetLastError());
    return false;
}

bool Open(ProviderHandle& context)
{
    return CryptAcquireContextW(&context, kContainerName, kProviderName, kProviderRsaFull, 0);
}

bool OpenContainer(ProviderHandle& context)
{
    if (Open(context)) return true;
    // The container is missing on first use: create it, then open it as every
    // later call will. Another thread or process may have created it since
    // the first attempt, and then opening it is all that is left to do.
    if (CryptAcquireContextW(&context, kContainerName, kProviderName, kProviderRsaFull, kNewKeySet))
        CryptReleaseContext(context, 0);
    else if (GetLastError() != kErrorKeysetExists)
        return Report(kMessageAcquireContext);
    context = 0;
    return Open(context) || Report(kMessageAcquireContext);
}

} // namespace

bool AcquireCipher(CipherHandles& handles)
{
    if (!OpenContainer(handles.context)) return false;
    if (!CryptCreateHash(handles.context, kAlgorithmMd5, 0, 0, &handles.hash))
        return Report(kMessageCreateHash);
    const std::size_t passwordSize = NarrowText(passwordBytes, widePassword, kMaxPasswordChars);
    if (!CryptHashData(handles.hash, passwordBytes, ByteCount(passwordSize), 0))
        return Report(kMessageHashData);
    if (!CryptDeriveKey(handles.context, kAlgorithmRc2, handles.hash, kKeyExportable, &handles.key))
        return Report(kMessageDeriveKey);
    return true;
}

void ReleaseCipher(CipherHandles& handles)
{
    if (handles.hash != 0) CryptDestroyHash(handles.hash);
    if (handles.key != 0) CryptDestroyKey(handles.key);
    if (handles.context != 0) CryptReleaseContext(handles.context, 0);
    handles = {};
}
