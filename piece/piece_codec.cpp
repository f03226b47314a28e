#include "piece_codec.h"

#include <cstring>

bool HoldsZeroByte(const std::uint8_t* bytes, std::size_t count)
{
    // A byte's high bit survives (word - 0x01...) & ~word only where the
    // byte was zero, or where a zero byte below it borrowed.
    constexpr std::uint64_t kLowBits = 0x0101010101010101, kHighBits = 0x8080808080808080;
    std::uint64_t found = 0;
    std::size_t at = 0;
    for (; at + sizeof found <= count; at += sizeof found) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, sizeof word);
        found |= (word - kLowBits) & ~word & kHighBits;
    }
    return found != 0 || std::memchr(bytes + at, 0, count - at) != nullptr;
}

PlainBytes PlainPiece(std::uint8_t* block, std::size_t count)
{
    // A text cannot hold a zero byte: from one on, a piece reads as zeros, in
    // a file as in a text. Markers are not zero, so this spares them.
    if (auto* zero = static_cast<std::uint8_t*>(std::memchr(block, 0, count)))
        std::memset(zero, 0, std::size_t(block + count - zero));
    return StripMarkers(block, count);
}
