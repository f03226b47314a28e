// The piece format carries a ciphertext in a NUL-terminated string: each
// piece of text is encrypted as a message of its own behind as many marker
// bytes as it takes for the ciphertext to hold no zero byte. Decoding cuts
// the ciphertext at fixed kCipherPiece steps and drops every leading marker,
// so every cipher piece but the last must be exactly kCipherPiece bytes and
// no piece's text may begin with a marker.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cipher_block.h"
#include "final_messages.h"
#include "marker_bytes.h"

constexpr std::size_t kPlainPiece = 48;
constexpr std::size_t kCipherPiece = 56;
// Markers and text together; one byte more would give a 64-byte cipher piece.
constexpr std::size_t kMostPlainBytes = kCipherPiece - 1;
// A full piece without markers pads to one block more; a piece with all its
// markers fits the slot of a message to encrypt.
static_assert(kCipherPiece == kPlainPiece + kCipherBlock, "a plain piece and its padding block");
static_assert(kCipherPiece <= kFinalMessageCapacity, "a cipher piece fits a message's slot");

// Whether the count bytes at bytes hold a zero byte, which would end the
// ciphertext's string early: a word at a time, as a cipher piece is whole
// blocks.
bool HoldsZeroByte(const std::uint8_t* bytes, std::size_t count);

// The plain piece in a decrypted window of count bytes: every byte from a
// zero byte on zeroed, in place, and the markers left out.
PlainBytes PlainPiece(std::uint8_t* block, std::size_t count);
