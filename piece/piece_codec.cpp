#include "piece_codec.h"

#include <cstring>

#include "cipher_calls.h"
#include "working_buffers.h"

PieceResult EncodePiece(KeyHandle key, std::size_t textBytes, std::size_t fewestMarkers,
    std::size_t mostMarkers, ByteCount& count)
{
    for (std::size_t markers = fewestMarkers; markers <= mostMarkers; ++markers) {
        std::memset(dataBuffer, kMarker, markers);
        std::memcpy(dataBuffer + markers, pieceBuffer, textBytes);
        count = ByteCount(markers + textBytes);
        if (!RunCipher(Direction::Encrypt, key, true, count)) return PieceResult::Failed;
        if (std::memchr(dataBuffer, 0, count) == nullptr) return PieceResult::Encoded;
    }
    return PieceResult::NoZeroFreeMarkerCount;
}

bool DecodePiece(
    KeyHandle key, const std::uint8_t* text, std::size_t offset, std::size_t length, PlainBytes& piece)
{
    const std::size_t window = length - offset < kCipherPiece ? length - offset : kCipherPiece;
    std::memcpy(dataBuffer, text + offset, window);
    ByteCount count = ByteCount(window);
    if (!RunCipher(Direction::Decrypt, key, true, count)) return false;
    // A text cannot hold a zero byte: from one on, a piece reads as zeros, in
    // a file as in a text. Markers are not zero, so this spares them.
    if (auto* zero = static_cast<std::uint8_t*>(std::memchr(dataBuffer, 0, count)))
        std::memset(zero, 0, std::size_t(dataBuffer + count - zero));
    piece = StripMarkers(dataBuffer, count);
    return true;
}
