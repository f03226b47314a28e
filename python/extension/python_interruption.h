// Ctrl-C for the library's calls: a call on the main thread (the only one
// that runs Python's signal handlers) takes the interpreter lock now and then
// on its way and lets Python run the handlers of signals that came. One that
// raises (KeyboardInterrupt) stops the call, and its exception is raised
// again once the call is over, in place of the call's failure.
#pragma once

#include <pybind11/pybind11.h>

#include <chrono>

#include "interruption.h"
#include "python_streams.h"

class PythonInterruption final : public Interruption {
public:
    // The lock is held.
    PythonInterruption();

    bool Requested() override;
    PythonFailure& Failure() { return failure_; }

    // Takes the interpreter's main thread as it is now; the lock is held.
    static void NoteMainThread();

private:
    bool onMainThread_;
    std::chrono::steady_clock::time_point lastAsked_;
    PythonFailure failure_;
};
