// A console control event that arrives meanwhile is noted and answered as
// handled; once the output is in place, the tool ends as the default handler
// would have ended it.
#include "held_signals.h"

#include <windows.h>

#include "control_events.h"

namespace {

volatile LONG eventWhileHeld = 0;

// Handlers run newest first: one that answers FALSE passes the event on.
BOOL WINAPI NoteControlEvent(DWORD)
{
    if (ParallelBatchTakesControlEvents()) return FALSE;
    InterlockedExchange(&eventWhileHeld, 1);
    return TRUE;
}

} // namespace

HeldSignals::HeldSignals()
{
    SetConsoleCtrlHandler(NoteControlEvent, TRUE);
}

HeldSignals::~HeldSignals()
{
    SetConsoleCtrlHandler(NoteControlEvent, FALSE);
    if (InterlockedExchange(&eventWhileHeld, 0) != 0) ExitProcess(STATUS_CONTROL_C_EXIT);
}
