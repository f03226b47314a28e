// With no windowing system, the message is one line on standard error, kept
// whole when other threads write there at the same moment.
#include <cstdio>

#include "platform.h"

void ShowMessage(const wchar_t* message)
{
    flockfile(stderr);
    for (const wchar_t* c = message; *c != 0; ++c) putc_unlocked(int(*c & 0xff), stderr);
    putc_unlocked('\n', stderr);
    funlockfile(stderr);
    std::fflush(stderr);
}
