#include "stop_requests.h"

#include <windows.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<DWORD> request {0};

BOOL WINAPI TakeRequest(DWORD kind)
{
    request = kind + 1;
    return TRUE;
}

} // namespace

StopRequests::StopRequests()
{
    request = 0;
    SetConsoleCtrlHandler(TakeRequest, TRUE);
}

StopRequests::~StopRequests()
{
    SetConsoleCtrlHandler(TakeRequest, FALSE);
}

bool StopRequests::Wait(std::chrono::milliseconds timeout)
{
    if (request == 0) std::this_thread::sleep_for(timeout);
    request_ = int(request.load());
    return request_ != 0;
}

// Ctrl+C ends a console program with STATUS_CONTROL_C_EXIT.
void StopRequests::EndIfAsked()
{
    if (request_ == 0) return;
    SetConsoleCtrlHandler(TakeRequest, FALSE);
    ExitProcess(STATUS_CONTROL_C_EXIT);
}
