#include "stop_requests.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<bool> asked {false};

BOOL WINAPI TakeRequest(DWORD)
{
    asked = true;
    return TRUE;
}

} // namespace

StopRequests::StopRequests()
{
    asked = false;
    SetConsoleCtrlHandler(TakeRequest, TRUE);
}

StopRequests::~StopRequests()
{
    SetConsoleCtrlHandler(TakeRequest, FALSE);
}

bool StopRequests::Asked() const
{
    return asked;
}

// Ctrl+C ends a console program with STATUS_CONTROL_C_EXIT.
void StopRequests::EndIfAsked()
{
    SetConsoleCtrlHandler(TakeRequest, FALSE);
    if (asked) ExitProcess(STATUS_CONTROL_C_EXIT);
}
