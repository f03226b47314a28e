/*
 * Registers fork callbacks; resume runs in both parent and child.
 */
#include <pthread.h>

#include "platform.h"

void OnFork(void (*prepare)(), void (*resume)())
{
    pthread_atfork(prepare, resume, resume);
}
