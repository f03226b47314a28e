#include "tool_messages.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "escaped_text.h"

void ReportFailure(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string message(length > 0 ? std::size_t(length) : 0, '\0');
    std::vsnprintf(message.data(), message.size() + 1, format, again);
    va_end(again);
    WriteMessageLine(message);
}

void WriteMessageLine(const std::string& message)
{
    std::fputs(("corvanel: " + EscapedControls(message) + "\n").c_str(), stderr);
}

void ReportSystemFailure(const char* what)
{
    ReportFailure("%s: %s", what, PlainWords(errno).c_str());
}

void ReportFileDone(const char* input, const char* done, const char* output)
{
    ReportFailure("%s: %s into %s", input, done, output);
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

namespace {

bool showLibraryMessages = false;

} // namespace

void ShowLibraryMessages(bool show)
{
    showLibraryMessages = show;
}

void ReportNotOpened(const std::string& subject, const std::string& words, const std::string& libraryMessage)
{
    ReportAbout(subject, words, showLibraryMessages ? libraryMessage : "");
}

void ReportAbout(const std::string& subject, const std::string& words, const std::string& libraryMessage)
{
    if (libraryMessage.empty())
        ReportFailure("%s: %s", subject.c_str(), words.c_str());
    else
        ReportFailure("%s: %s (%s)", subject.c_str(), words.c_str(), libraryMessage.c_str());
}
