// The frame every export runs in: set up the arguments and endpoints, make
// the key, run the transfer, then close, release, wipe and report.
#pragma once

#include <cstddef>
#include <cstdint>

#include "operation.h"
#include "status.h"

std::int32_t RunOperation(const Operation& operation, const char* source, char* destination,
    const char* password, std::int32_t showErrors);

// For hosts built with the library's sources that report failures themselves:
// the same frame, which shows nothing and copies the call's message (empty on
// success) into message. A text destination holds at most capacity bytes,
// terminator included; a result that would not fit fails the call.
void RunOperationForHost(const Operation& operation, const char* source, char* destination,
    std::size_t capacity, const char* password, wchar_t (&message)[kStatusCapacity]);
