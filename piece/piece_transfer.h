// The text-source operations: the text is encrypted piece by piece, and a
// piece-format ciphertext decrypted window by window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cipher_calls.h"
#include "final_messages.h"
#include "sink.h"

// The pieces of a text encrypted at once: four cipher calls' worth, since
// the pieces that four calls leave with a zero byte, about a fifth of each,
// then fill most of one call when they are tried again.
constexpr std::size_t kPiecesInFlight = 4 * kFinalMessagesAtOnce;

// Refuses, with its message, a text whose bytes alone keep it from being
// encrypted: the frame asks before it opens anything, so that a refusal
// touches no destination.
bool CanEncryptText(const char* text);

// Encrypting, the text must be one that CanEncryptText accepts.
bool PieceTransfer(Direction direction, KeyHandle key, const char* text, Sink& sink);
