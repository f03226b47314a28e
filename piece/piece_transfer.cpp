#include "piece_transfer.h"

#include <cstring>

#include "messages.h"
#include "piece_codec.h"
#include "piece_layout.h"
#include "status.h"
#include "working_buffers.h"

namespace {

bool EncryptPieces(KeyHandle key, const std::uint8_t* text, std::size_t length, Sink& sink)
{
    const PieceLayout layout(text, length);
    std::size_t pieces = 0;
    std::size_t offset = 0;
    do {
        std::size_t carried = 0;
        const auto encode = [&](const PieceCandidate& candidate) {
            std::memcpy(pieceBuffer, text + offset, candidate.textBytes);
            ByteCount count;
            switch (EncodePiece(
                key, candidate.textBytes, candidate.fewestMarkers, candidate.mostMarkers, count)) {
            case PieceResult::NoZeroFreeMarkerCount:
                return Attempt::Refused;
            case PieceResult::Failed:
                return Attempt::Failed;
            case PieceResult::Encoded:
                break;
            }
            carried = candidate.textBytes;
            return sink.Accept(dataBuffer, count) ? Attempt::Taken : Attempt::Failed;
        };
        const Attempt outcome = layout.Choose(pieces, offset, encode);
        if (outcome == Attempt::Failed) return false;
        if (outcome == Attempt::Refused) {
            SetStatus(kMessageTextCannotBePieced);
            return false;
        }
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
    if (!PieceLayout(bytes, length).CanBePlaced()) {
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
