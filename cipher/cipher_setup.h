// Turning the password into a key for one call, and giving every handle
// back afterwards.
#pragma once

#include "crypto_api.h"

// The handles of one call; zero means not obtained.
struct CipherHandles {
    ProviderHandle context = 0;
    HashHandle hash = 0;
    KeyHandle key = 0;
};

// Opens the key container (creating it on first use), hashes the password in
// widePassword with MD5 and derives an RC2 key. On failure sets the message;
// what was obtained stays in handles for ReleaseCipher.
bool AcquireCipher(CipherHandles& handles);

// Releases what was obtained: hash, then key, then context.
void ReleaseCipher(CipherHandles& handles);
