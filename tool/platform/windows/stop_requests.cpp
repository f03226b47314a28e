#include "stop_requests.h"

#include <windows.h>

#include <atomic>

#include "control_events.h"

namespace {

std::atomic<bool> asked {false};
std::atomic<bool> active {false};

BOOL WINAPI TakeRequest(DWORD)
{
    asked = true;
    return TRUE;
}

} // namespace

bool ParallelBatchTakesControlEvents()
{
    return active;
}

StopRequests::StopRequests()
{
    asked = false;
    active = true;
    SetConsoleCtrlHandler(TakeRequest, TRUE);
}

StopRequests::~StopRequests()
{
    SetConsoleCtrlHandler(TakeRequest, FALSE);
    active = false;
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
