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
    ReportFailure("%s: %s", what, PlainWords(errno).c_str());
}

void ReportFileDone(const char* input, const char* done, const char* output)
{
    std::fprintf(stderr, "corvanel: %s: %s into %s\n", input, done, output);
}

std::string PlainWords(int error)
{
    switch (error) {
    case ENOENT:
        return "no such file";
    case EISDIR:
        return "is a directory";
    case EACCES:
    case EPERM:
        return "permission denied";
    case ENOSPC:
#ifdef EDQUOT // Windows reports a quota as a full disk
    case EDQUOT:
#endif
        return "disk full";
    case ENAMETOOLONG:
        return "name too long";
    default:
        return std::strerror(error);
    }
}

void ReportAbout(const std::string& subject, const std::string& words, const std::string& libraryMessage)
{
    if (libraryMessage.empty())
        ReportFailure("%s: %s", subject.c_str(), words.c_str());
    else
        ReportFailure("%s: %s (%s)", subject.c_str(), words.c_str(), libraryMessage.c_str());
}
