// identify and decrypt_any for Python: the layout decision of the library's
// core, the one the command-line tool makes, over bytes that Python holds.
#pragma once

#include <pybind11/pybind11.h>

void AddLayoutCalls(pybind11::module_& module);
