/*
 * Opens one provider context lazily and hands it to every caller under a mutex, which is also held
 * across a fork.
 */
#include "held_provider_context.h"

#include "key_container.h"
#include "platform.h"

HeldProviderContext callsProviderContext;

namespace {

const struct GuardedAcrossFork {
    GuardedAcrossFork()
    {
        OnFork(
            [] { callsProviderContext.HoldAcrossFork(); }, [] { callsProviderContext.ReleaseAfterFork(); });
    }
} guardedAcrossFork;

} // namespace

bool HeldProviderContext::Get(ProviderHandle& context)
{
    const std::lock_guard<std::mutex> lock(guard_);
    return HandOut(context);
}

bool HeldProviderContext::Renew(ProviderHandle& context)
{
    const std::lock_guard<std::mutex> lock(guard_);
    // If two calls fail on context 5 and the first replaces it with 7, the second finds 7 held and
    // takes it instead of opening another.
    if (context_ == context) context_ = 0;
    return HandOut(context);
}

bool HeldProviderContext::HandOut(ProviderHandle& context)
{
    if (context_ == 0) {
        ProviderHandle opened = 0;
        if (!OpenKeyContainer(opened)) return false;
        context_ = opened;
    }
    context = context_;
    return true;
}
