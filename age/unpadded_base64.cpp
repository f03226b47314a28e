#include "unpadded_base64.h"

#include <openssl/evp.h>

#include <climits>
#include <vector>

#include "wipe.h"

std::string EncodeUnpaddedBase64(const std::uint8_t* bytes, std::size_t count)
{
    std::string text((count + 2) / 3 * 4 + 1, '\0');
    const int written
        = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, static_cast<int>(count));
    text.resize(static_cast<std::size_t>(written));
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

bool DecodeUnpaddedBase64(const std::string& text, std::uint8_t* bytes, std::size_t size)
{
    if (text.size() != (size * 4 + 2) / 3 || text.size() > INT_MAX / 2) return false;
    for (const char c : text)
        if (!(('A' <= c && c <= 'Z') || ('a' <= c && c <= 'z') || ('0' <= c && c <= '9') || c == '+'
                || c == '/'))
            return false;
    std::string padded = text;
    padded.append((4 - padded.size() % 4) % 4, '=');
    std::vector<std::uint8_t> decoded(padded.size() / 4 * 3);
    const bool decodes
        = EVP_DecodeBlock(decoded.data(), reinterpret_cast<const unsigned char*>(padded.data()),
              static_cast<int>(padded.size()))
        >= 0;
    // Unused low bits in the last character would decode all the same: only
    // the text this encoder writes for the bytes is canonical.
    const bool canonical = decodes && EncodeUnpaddedBase64(decoded.data(), size) == text;
    if (canonical) std::copy(decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(size), bytes);
    if (!decoded.empty()) WipeSecret(decoded.data(), decoded.size());
    return canonical;
}
