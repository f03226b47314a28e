#include "piece_layout.h"

PieceLayout::PieceLayout(const std::uint8_t* text, std::size_t length)
    : length_(length)
    , text_(text)
    , gridPieces_(length == 0 ? 1 : (length + kPlainPiece - 1) / kPlainPiece)
{
}

bool PieceLayout::MayBeginPiece(std::size_t position) const
{
    return position < length_ && text_[position] != kMarker;
}

bool PieceLayout::CanBePlaced() const
{
    std::size_t pieces = 0;
    std::size_t offset = 0;
    do {
        std::size_t carried = 0;
        const auto takeFirst = [&](const PieceCandidate& candidate) {
            carried = candidate.textBytes;
            return Attempt::Taken;
        };
        if (Choose(pieces, offset, takeFirst) != Attempt::Taken) return false;
        offset += carried;
        ++pieces;
    } while (offset < length_);
    return true;
}
