/*
 * Makes reproducible test bytes and converts bytes to and from hex.
 */
#include "seeded_bytes.h"

#include <random>

// A lowest of 1 keeps zero bytes out, as a text passed as a C string needs.
std::string RandomBytes(std::size_t size, std::uint32_t seed, unsigned lowest)
{
    std::mt19937 generator(seed);
    std::uniform_int_distribution<unsigned> byte(lowest, 255);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = char(byte(generator));
    return bytes;
}

std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

std::string ToHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // As unsigned char a byte of 0x80 or more still gives an index from 0 to 15.
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}
