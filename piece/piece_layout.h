// Where a text is cut into pieces. The decoder is fixed: it cuts the
// ciphertext every kCipherPiece bytes and drops every leading marker. So a
// piece that is not the last carries markers and text that make 48 to 55
// bytes, and no piece's text may begin with a marker.
//
// A piece carries kPlainPiece text bytes wherever the text allows, which
// keeps the 48-byte grid byte for byte. Where a piece would begin with a
// marker, or its 48 bytes find no zero-free marker count within bounds, it
// ends up to 7 bytes early or late instead, and the following pieces return
// to the 48-byte grid. Staying that close to the grid keeps the ciphertext
// within the grid's piece count, plus at most one short last piece (of at
// most kTailTextBytes text bytes) when the final piece needs it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "piece_codec.h"

constexpr std::size_t kGridSlack = 7;
constexpr std::size_t kTailTextBytes = 8;
// Markers and text of the tail: its cipher piece stays within 16 bytes.
constexpr std::size_t kTailPlainBytes = 15;

// One way to cut the next piece: the text bytes it carries and the marker
// counts that keep its cipher piece where the decoder will look for it.
struct PieceCandidate {
    std::size_t textBytes;
    std::size_t fewestMarkers;
    std::size_t mostMarkers;
};

// The cuts within the slack on either side of the grid, and the whole rest.
constexpr std::size_t kMostCandidates = 2 * kGridSlack + 1 + 1;

struct PieceCandidates {
    PieceCandidate items[kMostCandidates];
    std::size_t count;

    const PieceCandidate* begin() const { return items; }
    const PieceCandidate* end() const { return items + count; }
};

// The candidates for the piece of text (length bytes) that follows
// piecesBefore pieces ending at offset, most preferred first; none where no
// cut leaves a piece the decoder gives back.
PieceCandidates CandidatePieces(
    const std::uint8_t* text, std::size_t length, std::size_t piecesBefore, std::size_t offset);

// The most preferred of those candidates, without working out the others:
// false where there is none.
bool FirstCandidatePiece(const std::uint8_t* text, std::size_t length, std::size_t piecesBefore,
    std::size_t offset, PieceCandidate& first);

// Whether every piece finds a place when each takes its first candidate.
bool TextCanBePieced(const std::uint8_t* text, std::size_t length);
