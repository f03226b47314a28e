#include "unpadded_base64.h"

#include "wipe.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of a character of the alphabet, or -1.
int ValueOf(char character)
{
    if ('A' <= character && character <= 'Z') return character - 'A';
    if ('a' <= character && character <= 'z') return character - 'a' + 26;
    if ('0' <= character && character <= '9') return character - '0' + 52;
    if (character == '+') return 62;
    if (character == '/') return 63;
    return -1;
}

} // namespace

std::string EncodeUnpaddedBase64(const std::uint8_t* bytes, std::size_t count)
{
    std::string text;
    text.reserve((count * 4 + 2) / 3);
    std::uint32_t bits = 0;
    int held = 0;
    for (std::size_t i = 0; i < count; ++i) {
        bits = bits << 8 | bytes[i];
        held += 8;
        while (held >= 6) {
            held -= 6;
            text += kAlphabet[bits >> held & 0x3f];
        }
    }
    if (held > 0) text += kAlphabet[bits << (6 - held) & 0x3f];
    return text;
}

bool DecodeUnpaddedBase64(const std::string& text, std::uint8_t* bytes, std::size_t size)
{
    if (text.size() != (size * 4 + 2) / 3) return false;
    std::uint32_t bits = 0;
    int held = 0;
    std::size_t written = 0;
    for (const char character : text) {
        const int value = ValueOf(character);
        if (value < 0) {
            WipeSecret(bytes, written);
            return false;
        }
        bits = bits << 6 | std::uint32_t(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes[written++] = std::uint8_t(bits >> held);
        }
    }
    // Unused low bits in the last character would decode all the same: only
    // the text this encoder writes for the bytes is canonical.
    if ((bits & ((1u << held) - 1)) == 0) return true;
    WipeSecret(bytes, written);
    return false;
}
