#include "tool_messages.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

void ReportFailure(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::fputs("corvanel: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    va_end(arguments);
}

void ReportSystemFailure(const char* what)
{
    ReportFailure("%s: %s", what, std::strerror(errno));
}
