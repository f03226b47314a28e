#include "piece_layout.h"

#include "corvanel_encrypt.h"

// The capacities the public header promises rest on these sizes.
static_assert(CORVANEL_PIECE_TEXT_BYTES == kPlainPiece);
static_assert(CORVANEL_CIPHER_PIECE_BYTES == kCipherPiece);
// A tail of kTailPlainBytes, markers and text, padded to whole 8-byte blocks.
static_assert(CORVANEL_SHORT_PIECE_BYTES == (kTailPlainBytes / 8 + 1) * 8);

namespace {

std::size_t GridPieces(std::size_t length)
{
    return length == 0 ? 1 : (length + kPlainPiece - 1) / kPlainPiece;
}

void Add(PieceCandidates& candidates, const PieceCandidate& candidate)
{
    candidates.items[candidates.count++] = candidate;
}

// The rest of the text as the last piece, if it fits mostPlainBytes.
void AddLastPiece(PieceCandidates& candidates, std::size_t rest, std::size_t mostPlainBytes)
{
    if (rest <= mostPlainBytes) Add(candidates, {rest, 0, mostPlainBytes - rest});
}

// A piece that is not the last fills its cipher piece: from 48 plain bytes,
// text and markers, to 55. The next piece must not begin with a marker.
void AddPieceEndingAt(PieceCandidates& candidates, const std::uint8_t* text, std::size_t length,
    std::size_t offset, std::size_t end)
{
    if (end <= offset || end - offset > kMostPlainBytes) return;
    if (end >= length || text[end] == kMarker) return;
    const std::size_t textBytes = end - offset;
    const std::size_t fewest = textBytes < kPlainPiece ? kPlainPiece - textBytes : 0;
    Add(candidates, {textBytes, fewest, kMostPlainBytes - textBytes});
}

} // namespace

PieceCandidates CandidatePieces(
    const std::uint8_t* text, std::size_t length, std::size_t piecesBefore, std::size_t offset)
{
    PieceCandidates candidates {};
    const std::size_t rest = length - offset;
    const std::size_t gridPieces = GridPieces(length);
    if (piecesBefore == gridPieces) {
        AddLastPiece(candidates, rest, kTailPlainBytes);
        return candidates;
    }
    if (piecesBefore + 1 == gridPieces) {
        AddLastPiece(candidates, rest, kMostPlainBytes);
        for (std::size_t tail = 1; tail <= kTailTextBytes && tail < rest; ++tail)
            AddPieceEndingAt(candidates, text, length, offset, length - tail);
        return candidates;
    }
    if (rest <= kPlainPiece) AddLastPiece(candidates, rest, kMostPlainBytes);
    const std::size_t grid = kPlainPiece * (piecesBefore + 1);
    for (std::size_t slack = 0; slack <= kGridSlack; ++slack) {
        AddPieceEndingAt(candidates, text, length, offset, grid - slack);
        if (slack != 0) AddPieceEndingAt(candidates, text, length, offset, grid + slack);
    }
    if (rest > kPlainPiece) AddLastPiece(candidates, rest, kMostPlainBytes);
    return candidates;
}

bool TextCanBePieced(const std::uint8_t* text, std::size_t length)
{
    std::size_t pieces = 0;
    std::size_t offset = 0;
    do {
        const PieceCandidates candidates = CandidatePieces(text, length, pieces, offset);
        if (candidates.count == 0) return false;
        offset += candidates.items[0].textBytes;
        ++pieces;
    } while (offset < length);
    return true;
}
