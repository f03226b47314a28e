// The data that goes through standard input and output, byte for byte.
#pragma once

#include <cstddef>

#include "secret_buffer.h"

// All of standard input. Reports and returns false on failure.
bool ReadStandardInput(SecretBuffer& bytes);

// Reports and returns false on failure (a full disk, a closed pipe).
bool WriteStandardOutput(const char* bytes, std::size_t count);
