#include "piece_transfer.h"

#include <cstring>

#include "messages.h"
#include "piece_codec.h"
#include "piece_layout.h"
#include "status.h"
#include "working_buffers.h"

namespace {

// Encrypts the text at rest cut and marked as the candidate says.
PieceResult EncodeCandidate(
    KeyHandle key, const std::uint8_t* rest, const PieceCandidate& candidate, ByteCount& count)
{
    std::memcpy(pieceBuffer, rest, candidate.textBytes);
    return EncodePiece(key, candidate.textBytes, candidate.fewestMarkers, candidate.mostMarkers, count);
}

// Encodes the next piece with the first candidate that some marker count in
// its range frees of zero bytes, and hands the cipher piece to the sink. The
// first candidate nearly always does, so the others are worked out only when
// it does not.
bool EncryptNextPiece(KeyHandle key, const std::uint8_t* text, std::size_t length, std::size_t pieces,
    std::size_t offset, Sink& sink, std::size_t& carried)
{
    const std::uint8_t* rest = text + offset;
    PieceCandidate chosen;
    ByteCount count;
    PieceResult result = PieceResult::NoZeroFreeMarkerCount;
    if (FirstCandidatePiece(text, length, pieces, offset, chosen)) {
        result = EncodeCandidate(key, rest, chosen, count);
        if (result == PieceResult::NoZeroFreeMarkerCount) {
            const PieceCandidates candidates = CandidatePieces(text, length, pieces, offset);
            for (std::size_t next = 1;
                 next < candidates.count && result == PieceResult::NoZeroFreeMarkerCount; ++next) {
                chosen = candidates.items[next];
                result = EncodeCandidate(key, rest, chosen, count);
            }
        }
    }
    if (result == PieceResult::NoZeroFreeMarkerCount) {
        SetStatus(kMessageTextCannotBePieced);
        return false;
    }
    if (result == PieceResult::Failed || !sink.Accept(dataBuffer, count)) return false;
    carried = chosen.textBytes;
    return true;
}

bool EncryptPieces(KeyHandle key, const std::uint8_t* text, std::size_t length, Sink& sink)
{
    std::size_t pieces = 0;
    std::size_t offset = 0;
    do {
        std::size_t carried;
        if (!EncryptNextPiece(key, text, length, pieces, offset, sink, carried)) return false;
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
