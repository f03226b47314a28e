// One call of the library's core on endpoints the tool opened itself, in the
// frame every export runs in.
#pragma once

#include <string>

#include "call_frame.h"
#include "secret_buffer.h"

// The library's own words on the call's failure, in the bytes its messages
// are made of; empty when the call succeeded.
std::string RunLibraryCall(
    const Operation& operation, const HostEndpoints& endpoints, const SecretBuffer& password);
