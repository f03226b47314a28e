#include "stop_requests.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <initializer_list>

namespace {

sigset_t maskBefore;

sigset_t Requests()
{
    sigset_t requests;
    sigemptyset(&requests);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&requests, signal);
    return requests;
}

} // namespace

// Blocked in every thread, the requests stay pending until Wait takes them.
StopRequests::StopRequests()
{
    const sigset_t requests = Requests();
    pthread_sigmask(SIG_BLOCK, &requests, &maskBefore);
}

StopRequests::~StopRequests()
{
    pthread_sigmask(SIG_SETMASK, &maskBefore, nullptr);
}

bool StopRequests::Wait(std::chrono::milliseconds timeout)
{
    if (request_ != 0) return true;
    const sigset_t requests = Requests();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    const timespec wait {static_cast<time_t>(seconds.count()),
        static_cast<long>(std::chrono::nanoseconds(timeout - seconds).count())};
    const int taken = sigtimedwait(&requests, nullptr, &wait);
    if (taken > 0) request_ = taken;
    return request_ != 0;
}

void StopRequests::EndIfAsked()
{
    if (request_ == 0) return;
    signal(request_, SIG_DFL);
    pthread_sigmask(SIG_SETMASK, &maskBefore, nullptr);
    raise(request_);
}
