// One provider context shared by every call, where acquiring a context costs
// more than the call's own work: the platform's provider opens the key store
// each time, milliseconds against microseconds. A context holds no secret;
// keys and hashes stay per call. Safe for calls on many threads at once.
#pragma once

#include <mutex>

#include "crypto_api.h"

class HeldProviderContext {
public:
    // The held context, the key container opened (and created on first use)
    // when none is held yet. False, with the message set, when that fails.
    bool Get(ProviderHandle& context);

    // For a call that found context unusable: opens a fresh one in its place
    // and hands it back in context, or hands back the one another call has
    // opened meanwhile. The unusable one is not released, since calls that
    // began with it may still be at work. False, with the message set, when
    // the container cannot be opened.
    bool Renew(ProviderHandle& context);

    // Taken by the forking thread across a fork(), so that a child forked
    // while another thread is handed the context finds the guard free.
    void HoldAcrossFork() { guard_.lock(); }
    void ReleaseAfterFork() { guard_.unlock(); }

private:
    // With guard_ held: the held context, opened first where none is held.
    bool HandOut(ProviderHandle& context);

    std::mutex guard_;
    ProviderHandle context_ = 0;
};

// The context that the library's calls share.
extern HeldProviderContext callsProviderContext;
