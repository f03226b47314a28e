#include "held_signals.h"

#include <pthread.h>
#include <signal.h>

#include <initializer_list>

namespace {

thread_local sigset_t maskBeforeHolding;

} // namespace

HeldSignals::HeldSignals()
{
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &maskBeforeHolding);
}

HeldSignals::~HeldSignals()
{
    pthread_sigmask(SIG_SETMASK, &maskBeforeHolding, nullptr);
}
