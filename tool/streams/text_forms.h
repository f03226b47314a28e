// The forms in which a ciphertext text stands on the terminal or in a script:
// its raw bytes, lower-case hex, or standard base64 (RFC 4648, with padding).
// Ciphertext texts carry any byte but zero, which a terminal or a shell
// variable mangles; hex and base64 survive both.
#pragma once

#include <cstddef>
#include <string>

#include "secret_buffer.h"

enum class TextForm { kRaw, kHex, kBase64 };

// The raw form is the bytes themselves; hex and base64 end with a newline.
std::string WriteInForm(TextForm form, const char* bytes, std::size_t count);

// Reads text written in form: hex in either case, base64 with its padding;
// white space (line breaks from an editor or a mail) is skipped in both.
// False when the text is not in that form.
bool ReadInForm(TextForm form, const SecretBuffer& text, SecretBuffer& bytes);

// "hex" or "base64", for messages.
const char* FormName(TextForm form);
