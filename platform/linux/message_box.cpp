// With no windowing system, the message is one line on standard error.
#include <cstdio>

#include "platform.h"

void ShowMessage(const wchar_t* message)
{
    for (const wchar_t* c = message; *c != 0; ++c) std::fputc(int(*c & 0xff), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
