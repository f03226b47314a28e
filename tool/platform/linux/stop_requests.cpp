#include "stop_requests.h"

#include <pthread.h>
#include <signal.h>

#include <initializer_list>

namespace {

sigset_t maskBefore;

constexpr int kRequests[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

} // namespace

// Blocked in every thread, a request stays pending on the process: each
// worker sees it before it takes another file, and it takes its usual effect
// once unblocked.
StopRequests::StopRequests()
{
    sigset_t requests;
    sigemptyset(&requests);
    for (const int signal : kRequests) sigaddset(&requests, signal);
    pthread_sigmask(SIG_BLOCK, &requests, &maskBefore);
}

StopRequests::~StopRequests()
{
    pthread_sigmask(SIG_SETMASK, &maskBefore, nullptr);
}

// A blocked signal stays pending even where it is ignored (as a shell's
// background job ignores INT), and is then dropped once unblocked: such a
// one asks nothing.
bool StopRequests::Asked() const
{
    sigset_t pending;
    if (sigpending(&pending) != 0) return false;
    for (const int signal : kRequests) {
        struct sigaction action { };
        if (sigismember(&pending, signal) == 1 && sigaction(signal, nullptr, &action) == 0
            && action.sa_handler != SIG_IGN)
            return true;
    }
    return false;
}

void StopRequests::EndIfAsked()
{
    pthread_sigmask(SIG_SETMASK, &maskBefore, nullptr);
}
