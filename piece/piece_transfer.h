// The text-source operations: the text is encrypted piece by piece, and a
// piece-format ciphertext decrypted window by window.
#pragma once

#include <cstdint>

#include "cipher_calls.h"
#include "sink.h"

// Refuses, with its message, a text whose bytes alone keep it from being
// encrypted: the frame asks before it opens anything, so that a refusal
// touches no destination.
bool CanEncryptText(const char* text);

// Encrypting, the text must be one that CanEncryptText accepts.
bool PieceTransfer(Direction direction, KeyHandle key, const char* text, Sink& sink);
