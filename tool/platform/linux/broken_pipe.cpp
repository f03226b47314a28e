#include "broken_pipe.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

void EndIfReaderGone(int error)
{
    if (error != EPIPE) return;
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_UNBLOCK, &pipeSignal, nullptr);
    raise(SIGPIPE);
    _exit(128 + SIGPIPE); // as a shell reports the signal, should it not end the process
}
