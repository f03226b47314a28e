// Turning the password into a key for one call, and giving every handle
// back afterwards.
#pragma once

#include <cstddef>

#include "crypto_api.h"

// Only the password's first bytes up to this many make the key.
constexpr std::size_t kMaxPasswordBytes = 255;

// The handles of one call; zero means not obtained. A held context is shared
// with other calls (held_provider_context.h) and outlives the call.
struct CipherHandles {
    ProviderHandle context = 0;
    HashHandle hash = 0;
    KeyHandle key = 0;
    bool contextHeld = false;
};

// Opens the key container (creating it on first use), or takes the held
// context where the platform keeps one, hashes the password's bytes (up to
// its terminator or kMaxPasswordBytes) with MD5, read in place, and derives
// an RC2 key. On failure sets the message; what was obtained stays in
// handles for ReleaseCipher.
bool AcquireCipher(CipherHandles& handles, const char* password);

// Releases what was obtained: hash, then key, then the call's own context.
void ReleaseCipher(CipherHandles& handles);
