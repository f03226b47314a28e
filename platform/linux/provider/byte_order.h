// Little-endian loads and stores: the byte order of RC2's words and of
// MD5's words and length.
#pragma once

#include <cstdint>

// Bytes 0x34, 0x12 give 0x1234.
inline std::uint16_t LoadLittleEndian16(const std::uint8_t* bytes)
{
    return std::uint16_t(bytes[0] | bytes[1] << 8);
}

inline std::uint32_t LoadLittleEndian32(const std::uint8_t* bytes)
{
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
        | std::uint32_t(bytes[3]) << 24;
}

inline void StoreLittleEndian16(std::uint8_t* bytes, std::uint16_t value)
{
    bytes[0] = std::uint8_t(value);
    bytes[1] = std::uint8_t(value >> 8);
}

inline void StoreLittleEndian32(std::uint8_t* bytes, std::uint32_t value)
{
    // Byte i takes bits 8i to 8i + 7, so the lowest byte comes first.
    for (int i = 0; i < 4; ++i) bytes[i] = std::uint8_t(value >> (8 * i));
}

inline void StoreLittleEndian64(std::uint8_t* bytes, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i) bytes[i] = std::uint8_t(value >> (8 * i));
}
