#include "piece_layout.h"

#include <cstring>

#include "corvanel_encrypt.h"

// The capacities the public header promises rest on these sizes.
static_assert(CORVANEL_PIECE_TEXT_BYTES == kPlainPiece);
static_assert(CORVANEL_CIPHER_PIECE_BYTES == kCipherPiece);
// A tail of kTailPlainBytes, markers and text, padded to whole blocks.
static_assert(CORVANEL_SHORT_PIECE_BYTES == (kTailPlainBytes / kCipherBlock + 1) * kCipherBlock);

namespace {

std::size_t GridPieces(std::size_t length)
{
    return length == 0 ? 1 : (length + kPlainPiece - 1) / kPlainPiece;
}

// The offers below hand a candidate to take, which answers whether it has
// all it wants; each returns that answer, false where there was no candidate.

// The rest of the text as the last piece, if it fits mostPlainBytes.
template <typename Take> bool OfferLastPiece(std::size_t rest, std::size_t mostPlainBytes, Take& take)
{
    return rest <= mostPlainBytes && take(PieceCandidate {rest, 0, mostPlainBytes - rest});
}

// A piece that is not the last fills its cipher piece: from 48 plain bytes,
// text and markers, to 55. The next piece must not begin with a marker.
template <typename Take>
bool OfferPieceEndingAt(
    const std::uint8_t* text, std::size_t length, std::size_t offset, std::size_t end, Take& take)
{
    if (end <= offset || end - offset > kMostPlainBytes) return false;
    if (end >= length || text[end] == kMarker) return false;
    const std::size_t textBytes = end - offset;
    const std::size_t fewest = textBytes < kPlainPiece ? kPlainPiece - textBytes : 0;
    return take(PieceCandidate {textBytes, fewest, kMostPlainBytes - textBytes});
}

// Offers the candidates most preferred first, until take has all it wants:
// the first one alone is what nearly every piece needs.
template <typename Take>
void OfferCandidates(
    const std::uint8_t* text, std::size_t length, std::size_t piecesBefore, std::size_t offset, Take take)
{
    const std::size_t rest = length - offset;
    const std::size_t gridPieces = GridPieces(length);
    if (piecesBefore == gridPieces) {
        OfferLastPiece(rest, kTailPlainBytes, take);
        return;
    }
    if (piecesBefore + 1 == gridPieces) {
        if (OfferLastPiece(rest, kMostPlainBytes, take)) return;
        for (std::size_t tail = 1; tail <= kTailTextBytes && tail < rest; ++tail)
            if (OfferPieceEndingAt(text, length, offset, length - tail, take)) return;
        return;
    }
    if (rest <= kPlainPiece && OfferLastPiece(rest, kMostPlainBytes, take)) return;
    const std::size_t grid = kPlainPiece * (piecesBefore + 1);
    for (std::size_t slack = 0; slack <= kGridSlack; ++slack) {
        if (OfferPieceEndingAt(text, length, offset, grid - slack, take)) return;
        if (slack != 0 && OfferPieceEndingAt(text, length, offset, grid + slack, take)) return;
    }
    if (rest > kPlainPiece) OfferLastPiece(rest, kMostPlainBytes, take);
}

} // namespace

PieceCandidates CandidatePieces(
    const std::uint8_t* text, std::size_t length, std::size_t piecesBefore, std::size_t offset)
{
    PieceCandidates candidates {};
    OfferCandidates(text, length, piecesBefore, offset, [&candidates](const PieceCandidate& candidate) {
        candidates.items[candidates.count++] = candidate;
        return false;
    });
    return candidates;
}

bool FirstCandidatePiece(const std::uint8_t* text, std::size_t length, std::size_t piecesBefore,
    std::size_t offset, PieceCandidate& first)
{
    bool found = false;
    OfferCandidates(text, length, piecesBefore, offset, [&](const PieceCandidate& candidate) {
        first = candidate;
        found = true;
        return true;
    });
    return found;
}

bool TextCanBePieced(const std::uint8_t* text, std::size_t length)
{
    // No cut looks at the first byte. Without a marker after it, every piece
    // takes its grid cut and the grid's last piece the whole rest.
    if (length <= 1 || std::memchr(text + 1, kMarker, length - 1) == nullptr) return true;
    std::size_t pieces = 0;
    std::size_t offset = 0;
    do {
        PieceCandidate first;
        if (!FirstCandidatePiece(text, length, pieces, offset, first)) return false;
        offset += first.textBytes;
        ++pieces;
    } while (offset < length);
    return true;
}
