// The piece format carries a ciphertext in a NUL-terminated string: each
// piece of text is encrypted as a message of its own behind as many marker
// bytes as it takes for the ciphertext to hold no zero byte. Decoding cuts
// the ciphertext at fixed kCipherPiece steps and drops every leading marker,
// so every cipher piece but the last must be exactly kCipherPiece bytes and
// no piece's text may begin with a marker.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kPlainPiece = 48;
constexpr std::size_t kCipherPiece = 56;
// Markers and text together; one byte more would give a 64-byte cipher piece.
constexpr std::size_t kMostPlainBytes = kCipherPiece - 1;
constexpr std::uint8_t kMarker = 0xA7;

struct PlainBytes {
    const std::uint8_t* bytes;
    std::size_t count;
};

// The plain piece in a decrypted window of count bytes: every byte from a
// zero byte on zeroed, in place, and the markers left out.
PlainBytes PlainPiece(std::uint8_t* block, std::size_t count);

// The block without the run of markers at its start.
PlainBytes StripMarkers(const std::uint8_t* block, std::size_t count);
