// Turning the password into a key for one call, and giving every handle
// back afterwards.
#pragma once

#include "crypto_api.h"

// The handles of one call; zero means not obtained. A held context is shared
// with other calls (held_provider_context.h) and outlives the call.
struct CipherHandles {
    ProviderHandle context = 0;
    HashHandle hash = 0;
    KeyHandle key = 0;
    bool contextHeld = false;
};

// Opens the key container (creating it on first use), or takes the held
// context where the platform keeps one, hashes the password in widePassword
// with MD5 and derives an RC2 key. On failure sets the message;
// what was obtained stays in handles for ReleaseCipher.
bool AcquireCipher(CipherHandles& handles);

// Releases what was obtained: hash, then key, then the call's own context.
void ReleaseCipher(CipherHandles& handles);
