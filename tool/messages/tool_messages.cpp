#include "tool_messages.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "escaped_text.h"

namespace {

std::string Formatted(const char* format, std::va_list arguments)
{
    std::va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    std::string text(length > 0 ? std::size_t(length) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

} // namespace

void ReportFailure(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    const std::string message = Formatted(format, arguments);
    va_end(arguments);
    WriteMessageLine(message);
}

void WriteResult(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    const std::string line = Formatted(format, arguments);
    va_end(arguments);
    WriteResultLine(line);
}

namespace {

thread_local HeldLines* heldLines = nullptr;

} // namespace

void WriteMessageLine(const std::string& message)
{
    const std::string line = "corvanel: " + EscapedControls(message) + "\n";
    if (heldLines != nullptr)
        heldLines->lines.push_back({false, line});
    else
        std::fputs(line.c_str(), stderr);
}

void WriteResultLine(const std::string& line)
{
    if (heldLines != nullptr)
        heldLines->lines.push_back({true, line + "\n"});
    else
        std::fputs((line + "\n").c_str(), stdout);
}

void HoldLinesOfThisThread(HeldLines* lines)
{
    heldLines = lines;
}

bool LinesAreHeld()
{
    return heldLines != nullptr;
}

void WriteHeldLines(const HeldLines& held)
{
    for (const HeldLines::Line& line : held.lines)
        std::fputs(line.text.c_str(), line.result ? stdout : stderr);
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
