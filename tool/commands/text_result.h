// The library calls whose destination is a text: the text is made in memory,
// then written to standard output.
#pragma once

#include <cstdint>
#include <string>

#include "call_frame.h"
#include "secret_buffer.h"
#include "text_forms.h"

// Runs operation from the source of endpoints into text, of capacity bytes.
// On failure reports "subject: failureWords" with the library's message, and
// returns false.
bool RunTextCall(const Operation& operation, HostEndpoints endpoints, std::uint64_t capacity,
    const SecretBuffer& password, const std::string& subject, const char* failureWords, SecretBuffer& text);

// Writes text to standard output: a ciphertext in form, a plaintext raw.
// Returns the exit status.
int WriteTextResult(const SecretBuffer& text, bool ciphertext, TextForm form);
