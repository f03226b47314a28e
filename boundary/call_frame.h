// The frame every export runs in: set up the arguments and endpoints, make
// the key, run the transfer, then close, release, wipe and report.
#pragma once

#include <cstdint>

#include "cipher_calls.h"

enum class Endpoint { File, Text };

struct Operation {
    Direction direction;
    Endpoint source;
    Endpoint destination;
};

std::int32_t RunOperation(const Operation& operation, const char* source, char* destination,
    const char* password, std::int32_t showErrors);
