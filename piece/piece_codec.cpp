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

PlainBytes PlainPiece(std::uint8_t* block, std::size_t count)
{
    // A text cannot hold a zero byte: from one on, a piece reads as zeros, in
    // a file as in a text. Markers are not zero, so this spares them.
    if (auto* zero = static_cast<std::uint8_t*>(std::memchr(block, 0, count)))
        std::memset(zero, 0, std::size_t(block + count - zero));
    return StripMarkers(block, count);
}

PlainBytes StripMarkers(const std::uint8_t* block, std::size_t count)
{
    std::size_t markers = 0;
    while (markers < count && block[markers] == kMarker) ++markers;
    return {block + markers, count - markers};
}
