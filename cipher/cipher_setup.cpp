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

bool OpenContainer(ProviderHandle& context)
{
    if (CryptAcquireContextW(&context, kContainerName, kProviderName, kProviderRsaFull, 0)) return true;
    // The container is missing on first use: create it, then open it as every
    // later call will.
    if (!CryptAcquireContextW(&context, kContainerName, kProviderName, kProviderRsaFull, kNewKeySet))
        return Report(kMessageAcquireContext);
    CryptReleaseContext(context, 0);
    context = 0;
    if (!CryptAcquireContextW(&context, kContainerName, kProviderName, kProviderRsaFull, 0))
        return Report(kMessageAcquireContext);
    return true;
}

} // namespace

bool AcquireCipher(CipherHandles& handles)
{
    if (!OpenContainer(handles.context)) return false;
    if (!CryptCreateHash(handles.context, kAlgorithmMd5, 0, 0, &handles.hash))
        return Report(kMessageCreateHash);
    const std::size_t passwordSize = NarrowText(passwordBytes, widePassword, kMaxNameChars);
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
