// Where a text is cut into pieces. The decoder is fixed: it cuts the
// ciphertext every kCipherPiece bytes and drops every leading marker. So a
// piece that is not the last carries markers and text that make 48 to 55
// bytes, and no piece's text may begin with a marker.
//
// A piece carries kPlainPiece text bytes wherever the text allows, which
// gives the classic layout byte for byte. Where a piece would begin with a
// marker, or its 48 bytes find no zero-free marker count within bounds, it
// ends up to 7 bytes early or late instead, and the following pieces return
// to the 48-byte grid. Staying that close to the grid keeps the ciphertext
// within the classic piece count, plus at most one short last piece (of at
// most kTailTextBytes text bytes) when the final piece needs it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "piece_codec.h"

constexpr std::size_t kGridSlack = 7;
constexpr std::size_t kTailTextBytes = 8;
// Markers and text of the tail: its cipher piece stays within 16 bytes.
constexpr std::size_t kTailPlainBytes = 15;

struct PieceCandidate {
    std::size_t textBytes;
    std::size_t fewestMarkers;
    std::size_t mostMarkers;
};

enum class Attempt {
    Taken,
    Refused, // try the next candidate
    Failed, // stop; the message is set
};

class PieceLayout {
public:
    PieceLayout(const std::uint8_t* text, std::size_t length);

    // Offers the candidates for the piece that follows piecesBefore pieces
    // ending at offset, most preferred first, to attempt until it takes one or
    // fails. Refused when no candidate was taken.
    template <typename Try> Attempt Choose(std::size_t piecesBefore, std::size_t offset, Try&& attempt) const;

    // Whether the layout finds a place for every piece, each taking its first
    // candidate.
    bool CanBePlaced() const;

private:
    bool MayBeginPiece(std::size_t position) const;
    std::size_t length_;
    const std::uint8_t* text_;
    std::size_t gridPieces_;
};

template <typename Try>
Attempt PieceLayout::Choose(std::size_t piecesBefore, std::size_t offset, Try&& attempt) const
{
    const std::size_t rest = length_ - offset;
    const auto lastPiece = [&](std::size_t mostPlainBytes) {
        if (rest > mostPlainBytes) return Attempt::Refused;
        return attempt(PieceCandidate {rest, 0, mostPlainBytes - rest});
    };
    const auto pieceEndingAt = [&](std::size_t end) {
        if (end <= offset || end - offset > kMostPlainBytes || !MayBeginPiece(end)) return Attempt::Refused;
        const std::size_t textBytes = end - offset;
        const std::size_t fewest = textBytes < kPlainPiece ? kPlainPiece - textBytes : 0;
        return attempt(PieceCandidate {textBytes, fewest, kMostPlainBytes - textBytes});
    };

    if (piecesBefore == gridPieces_) return lastPiece(kTailPlainBytes);
    Attempt outcome = Attempt::Refused;
    if (piecesBefore + 1 == gridPieces_) {
        if ((outcome = lastPiece(kMostPlainBytes)) != Attempt::Refused) return outcome;
        for (std::size_t tail = 1; tail <= kTailTextBytes && tail < rest; ++tail)
            if ((outcome = pieceEndingAt(length_ - tail)) != Attempt::Refused) return outcome;
        return outcome;
    }
    if (rest <= kPlainPiece && (outcome = lastPiece(kMostPlainBytes)) != Attempt::Refused) return outcome;
    const std::size_t grid = kPlainPiece * (piecesBefore + 1);
    for (std::size_t slack = 0; slack <= kGridSlack; ++slack) {
        if ((outcome = pieceEndingAt(grid - slack)) != Attempt::Refused) return outcome;
        if (slack != 0 && (outcome = pieceEndingAt(grid + slack)) != Attempt::Refused) return outcome;
    }
    return rest > kPlainPiece ? lastPiece(kMostPlainBytes) : outcome;
}
