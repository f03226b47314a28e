// The console stands where a Linux program has its controlling terminal:
// CONIN$ and CONOUT$ reach it even when the standard streams carry data.
#include "terminal_prompt.h"

#include <windows.h>

#include <cstring>

#include "tool_messages.h"

namespace {

// What the console control handler needs to give the console its echo back.
HANDLE askingConsole = INVALID_HANDLE_VALUE;
DWORD modeBeforeAsking = 0;

// Ctrl+C, Ctrl+Break or a closing window while echo is off: echo comes back
// first, then the next handler (the default one ends the process) runs.
BOOL WINAPI RestoreConsoleOnControl(DWORD)
{
    SetConsoleMode(askingConsole, modeBeforeAsking);
    return FALSE;
}

HANDLE OpenConsole(const wchar_t* name)
{
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, 0, nullptr);
}

bool WriteAll(HANDLE console, const char* text)
{
    for (std::size_t left = std::strlen(text); left > 0;) {
        DWORD written = 0;
        if (!WriteConsoleA(console, text, DWORD(left), &written, nullptr) || written == 0) return false;
        text += written;
        left -= written;
    }
    return true;
}

// One line as typed, in UTF-8 as a Linux terminal would give it, without its
// line end.
bool ReadLine(HANDLE console, SecretBuffer& answer)
{
    for (;;) {
        wchar_t typed[2] = {};
        DWORD count = 0;
        if (!ReadConsoleW(console, typed, 1, &count, nullptr)) return false;
        if (count == 0 || typed[0] == L'\n') return true;
        if (typed[0] == L'\r') continue;
        if (IS_HIGH_SURROGATE(typed[0])) {
            if (!ReadConsoleW(console, typed + 1, 1, &count, nullptr)) return false;
        }
        char bytes[8];
        const int length = WideCharToMultiByte(
            CP_UTF8, 0, typed, typed[1] != 0 ? 2 : 1, bytes, sizeof bytes, nullptr, nullptr);
        answer.Append(bytes, std::size_t(length));
        WipeSecret(bytes, sizeof bytes);
        WipeSecret(typed, sizeof typed);
    }
}

} // namespace

bool TerminalAvailable()
{
    const HANDLE console = OpenConsole(L"CONIN$");
    if (console == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0;
    const bool available = GetConsoleMode(console, &mode) != 0;
    CloseHandle(console);
    return available;
}

bool AskWithoutEcho(const char* question, SecretBuffer& answer)
{
    const HANDLE input = OpenConsole(L"CONIN$");
    const HANDLE output = OpenConsole(L"CONOUT$");
    if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE
        || !GetConsoleMode(input, &modeBeforeAsking)) {
        ReportFailure("the console: cannot ask for the password");
        if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
        if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
        return false;
    }
    askingConsole = input;
    SetConsoleCtrlHandler(RestoreConsoleOnControl, TRUE);
    // Echo goes off before the question shows: an answer typed as soon as it
    // shows is not echoed.
    const DWORD silent = (modeBeforeAsking | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~ENABLE_ECHO_INPUT;
    const bool answered
        = SetConsoleMode(input, silent) && WriteAll(output, question) && ReadLine(input, answer);
    if (!answered) ReportFailure("the console: cannot read the password");
    SetConsoleMode(input, modeBeforeAsking);
    SetConsoleCtrlHandler(RestoreConsoleOnControl, FALSE);
    WriteAll(output, "\r\n");
    CloseHandle(input);
    CloseHandle(output);
    return answered;
}
