// The text-source operations: the text is encrypted piece by piece, and a
// piece-format ciphertext decrypted window by window.
#pragma once

#include <cstdint>

#include "cipher_calls.h"
#include "sink.h"

bool PieceTransfer(Direction direction, KeyHandle key, const char* text, Sink& sink);
