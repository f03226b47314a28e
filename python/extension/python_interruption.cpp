#include "python_interruption.h"

namespace py = pybind11;

namespace {

// Often enough that Ctrl-C stops a call well within half a second, seldom
// enough that the lock, which other threads may hold for their switch
// interval, costs the call nothing to speak of.
constexpr std::chrono::milliseconds kSignalsInterval {100};

unsigned long mainThread = 0;

} // namespace

void PythonInterruption::NoteMainThread()
{
    mainThread = py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>();
}

PythonInterruption::PythonInterruption()
    : onMainThread_(PyThread_get_thread_ident() == mainThread)
    , lastAsked_(std::chrono::steady_clock::now())
{
}

bool PythonInterruption::Requested()
{
    if (!onMainThread_) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastAsked_ < kSignalsInterval) return false;
    lastAsked_ = now;
    py::gil_scoped_acquire locked;
    if (PyErr_CheckSignals() == 0) return false;
    failure_.Keep();
    return true;
}
