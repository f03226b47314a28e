#include "cipher_setup.h"

#include <cstring>

#include "held_provider_context.h"
#include "key_container.h"
#include "messages.h"
#include "status.h"

namespace {

// The set-up step that failed, and the code the provider gave for it.
struct SetupFailure {
    const wchar_t* message = nullptr;
    ErrorCode code = 0;
};

bool Report(const SetupFailure& failure)
{
    SetStatus(failure.message, failure.code);
    return false;
}

// Hashes the password and derives the key on handles.context.
bool HashAndDerive(CipherHandles& handles, const char* password, SetupFailure& failure)
{
    const auto failed = [&failure](const wchar_t* message) {
        failure = {message, GetLastError()};
        return false;
    };
    if (!CryptCreateHash(handles.context, kAlgorithmMd5, 0, 0, &handles.hash))
        return failed(kMessageCreateHash);
    const std::size_t passwordSize = strnlen(password, kMaxPasswordBytes);
    if (!CryptHashData(
            handles.hash, reinterpret_cast<const std::uint8_t*>(password), ByteCount(passwordSize), 0))
        return failed(kMessageHashData);
    if (!CryptDeriveKey(handles.context, kAlgorithmRc2, handles.hash, kKeyExportable, &handles.key))
        return failed(kMessageDeriveKey);
    return true;
}

void DestroyHashAndKey(CipherHandles& handles)
{
    if (handles.hash != 0) CryptDestroyHash(handles.hash);
    if (handles.key != 0) CryptDestroyKey(handles.key);
    handles.hash = 0;
    handles.key = 0;
}

bool AcquireOnHeldContext(CipherHandles& handles, const char* password)
{
    handles.contextHeld = true;
    if (!callsProviderContext.Get(handles.context)) return false;
    SetupFailure failure;
    if (HashAndDerive(handles, password, failure)) return true;
    // The held context may have stopped working since an earlier call opened
    // it: a fresh one, and the set-up once more on it.
    DestroyHashAndKey(handles);
    if (!callsProviderContext.Renew(handles.context)) return false;
    return HashAndDerive(handles, password, failure) || Report(failure);
}

} // namespace

bool AcquireCipher(CipherHandles& handles, const char* password)
{
    if (kProviderContextOutlivesCalls) return AcquireOnHeldContext(handles, password);
    if (!OpenKeyContainer(handles.context)) return false;
    SetupFailure failure;
    return HashAndDerive(handles, password, failure) || Report(failure);
}

void ReleaseCipher(CipherHandles& handles)
{
    DestroyHashAndKey(handles);
    if (handles.context != 0 && !handles.contextHeld) CryptReleaseContext(handles.context, 0);
    handles = {};
}
