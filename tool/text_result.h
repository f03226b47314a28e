// The library calls whose destination is a text: the text is made in memory,
// then written to standard output.
#pragma once

#include <cstdint>

#include "corvanel_encrypt.h"
#include "secret_buffer.h"
#include "text_forms.h"

using TextDestinationCall = int32_t(CORVANEL_CALL*)(const char*, char*, const char*, int32_t, int32_t);

// Runs call from source into a text of capacity bytes, with progress over
// inputSize, and writes the result: a ciphertext in form, a plaintext raw.
// Returns the exit status.
int WriteTextResult(TextDestinationCall call, const char* source, std::uint64_t capacity,
    std::uint64_t inputSize, const SecretBuffer& password, bool ciphertext, TextForm form);
