#include "piece_transfer.h"

#include <cstring>

#include "messages.h"
#include "piece_codec.h"
#include "piece_layout.h"
#include "status.h"
#include "working_buffers.h"

namespace {

// Encodes the next piece with the first candidate that some marker count in
// its range frees of zero bytes, and hands the cipher piece to the sink.
bool EncryptNextPiece(KeyHandle key, const std::uint8_t* rest, const PieceCandidates& candidates, Sink& sink,
    std::size_t& carried)
{
    for (const PieceCandidate& candidate : candidates) {
        std::memcpy(pieceBuffer, rest, candidate.textBytes);
        ByteCount count;
        const PieceResult result
            = EncodePiece(key, candidate.textBytes, candidate.fewestMarkers, candidate.mostMarkers, count);
        if (result == PieceResult::NoZeroFreeMarkerCount) continue;
        if (result == PieceResult::Failed || !sink.Accept(dataBuffer, count)) return false;
        carried = candidate.textBytes;
        return true;
    }
    SetStatus(kMessageTextCannotBePieced);
    return false;
}

bool EncryptPieces(KeyHandle key, const std::uint8_t* text, std::size_t length, Sink& sink)
{
    std::size_t pieces = 0;
    std::size_t offset = 0;
    do {
        std::size_t carried;
        if (!EncryptNextPiece(
                key, text + offset, CandidatePieces(text, length, pieces, offset), sink, carried))
            return false;
        offset += carried;
        ++pieces;
    } while (offset < length);
    return true;
}

bool DecryptPieces(KeyHandle key, const std::uint8_t* text, std::size_t length, Sink& sink)
{
    std::size_t offset = 0;
    do {
        PlainBytes piece;
        if (!DecodePiece(key, text, offset, length, piece)) return false;
        if (!sink.Accept(piece.bytes, piece.count)) return false;
        offset += kCipherPiece;
    } while (offset < length);
    return true;
}

} // namespace

bool CanEncryptText(const char* text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    const std::size_t length = std::strlen(text);
    if (length > 0 && bytes[0] == kMarker) {
        SetStatus(kMessageTextBeginsWithMarker);
        return false;
    }
    if (!TextCanBePieced(bytes, length)) {
        SetStatus(kMessageTextCannotBePieced);
        return false;
    }
    return true;
}

bool PieceTransfer(Direction direction, KeyHandle key, const char* text, Sink& sink)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    const std::size_t length = std::strlen(text);
    return direction == Direction::Encrypt ? EncryptPieces(key, bytes, length, sink)
                                           : DecryptPieces(key, bytes, length, sink);
}
