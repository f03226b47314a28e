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
#include "crypto_api.h"
#include "marker_bytes.h"
#include "working_buffers.h"

constexpr std::size_t kPlainPiece = 48;
constexpr std::size_t kCipherPiece = 56;
// Markers and text together; one byte more would give a 64-byte cipher piece.
constexpr std::size_t kMostPlainBytes = kCipherPiece - 1;
// A full piece without markers pads to one block more; a piece is encoded and
// decoded in dataBuffer.
static_assert(kCipherPiece == kPlainPiece + kCipherBlock, "a plain piece and its padding block");
static_assert(kCipherPiece <= kDataCapacity, "a cipher piece fits in dataBuffer");

enum class PieceResult {
    Encoded,
    // Every marker count in the range left a zero byte in the ciphertext.
    NoZeroFreeMarkerCount,
    // A cipher call failed; the message is set.
    Failed,
};

// Encrypts the textBytes bytes of pieceBuffer behind fewestMarkers to
// mostMarkers markers, taking the fewest that give a ciphertext without a zero
// byte. On success the cipher piece is at the start of dataBuffer, count long.
PieceResult EncodePiece(KeyHandle key, std::size_t textBytes, std::size_t fewestMarkers,
    std::size_t mostMarkers, ByteCount& count);

// Decrypts the window of up to kCipherPiece bytes of text that starts at
// offset (length is the text's), as a whole message. The plain piece lies in
// dataBuffer without its markers, every byte from a zero byte on zeroed.
bool DecodePiece(
    KeyHandle key, const std::uint8_t* text, std::size_t offset, std::size_t length, PlainBytes& piece);
