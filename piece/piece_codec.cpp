#include "piece_codec.h"

#include <cstring>

PlainBytes PlainPiece(std::uint8_t* block, std::size_t count)
{
    // A text cannot hold a zero byte: from one on, a piece reads as zeros, in
    // a file as in a text. Markers are not zero, so this spares them.
    if (auto* zero = static_cast<std::uint8_t*>(std::memchr(block, 0, count)))
        std::memset(zero, 0, std::size_t(block + count - zero));
    return StripMarkers(block, count);
}
