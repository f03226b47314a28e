// The piece format carries a ciphertext in a NUL-terminated string: each
// piece of text is encrypted as a message of its own behind as many marker
// bytes as it takes for the ciphertext to hold no zero byte. Decoding cuts
// the ciphertext at fixed kCipherPiece steps and drops every leading marker,
// so every cipher piece but the last must be exactly kCipherPiece bytes and
// no piece's text may begin with a marker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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
// blocks, with no branch on the bytes (about one piece in five holds a zero,
// wherever it falls). Inline, so that a full piece's loop is unrolled.
inline bool HoldsZeroByte(const std::uint8_t* bytes, std::size_t count)
{
    // A byte's high bit survives (word - 0x01...) & ~word only where the
    // byte was zero, or where a zero byte below it borrowed.
    constexpr std::uint64_t kLowBits = 0x0101010101010101, kHighBits = 0x8080808080808080;
    const auto zeroBits = [bytes](std::size_t at) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, sizeof word);
        return (word - kLowBits) & ~word & kHighBits;
    };
    std::uint64_t found = 0;
    std::size_t at = 0;
    if (count == kCipherPiece)
        for (; at < kCipherPiece; at += sizeof found) found |= zeroBits(at);
    for (; at + sizeof found <= count; at += sizeof found) found |= zeroBits(at);
    for (; at < count; ++at) found |= bytes[at] == 0;
    return found != 0;
}

// The plain piece in a decrypted window of count bytes: every byte from a
// zero byte on zeroed, in place, and the markers left out.
PlainBytes PlainPiece(std::uint8_t* block, std::size_t count);
