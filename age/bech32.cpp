#include "bech32.h"

#include <vector>

#include "wipe.h"

namespace {

constexpr char kAlphabet[] = "qpzry9x8gf2tvdw0s3jn54khce6mua7l";
constexpr std::size_t kChecksumCharacters = 6;

std::uint32_t Polymod(const std::vector<std::uint8_t>& values)
{
    constexpr std::uint32_t kGenerator[] = {0x3b6a57b2, 0x26508e6d, 0x1ea119fa, 0x3d4233dd, 0x2a1462b3};
    std::uint32_t check = 1;
    for (const std::uint8_t value : values) {
        const std::uint32_t top = check >> 25;
        check = ((check & 0x1ffffff) << 5) ^ value;
        for (int i = 0; i < 5; ++i)
            if ((top >> i) & 1) check ^= kGenerator[i];
    }
    return check;
}

// The checksum covers the prefix's high bits, a zero, its low bits, then the
// data's five-bit groups.
bool ChecksumHolds(const std::string& prefix, const std::vector<std::uint8_t>& groups)
{
    std::vector<std::uint8_t> values;
    for (const char c : prefix) values.push_back(std::uint8_t(c) >> 5);
    values.push_back(0);
    for (const char c : prefix) values.push_back(std::uint8_t(c) & 31);
    values.insert(values.end(), groups.begin(), groups.end());
    const bool holds = Polymod(values) == 1;
    WipeSecret(values.data(), values.size());
    return holds;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

bool DecodeBech32(const std::string& text, std::string& prefix, std::uint8_t* bytes, std::size_t size)
{
    bool lower = false;
    bool upper = false;
    for (const char c : text) {
        if (c < 33 || c > 126) return false;
        lower = lower || (c >= 'a' && c <= 'z');
        upper = upper || (c >= 'A' && c <= 'Z');
    }
    const std::size_t separator = text.rfind('1');
    if ((lower && upper) || separator == std::string::npos || separator == 0
        || text.size() - separator - 1 < kChecksumCharacters)
        return false;
    prefix.clear();
    for (std::size_t i = 0; i < separator; ++i) prefix += Lower(text[i]);
    std::vector<std::uint8_t> groups;
    for (std::size_t i = separator + 1; i < text.size(); ++i) {
        const char* found = std::char_traits<char>::find(kAlphabet, 32, Lower(text[i]));
        if (found == nullptr) break;
        groups.push_back(std::uint8_t(found - kAlphabet));
    }
    bool decoded = groups.size() == text.size() - separator - 1 && ChecksumHolds(prefix, groups);
    const std::size_t dataGroups = groups.size() - (decoded ? kChecksumCharacters : 0);
    // Five-bit groups to bytes; what is left over must be fewer than five
    // bits, all zero.
    std::uint32_t pending = 0;
    int pendingBits = 0;
    std::size_t written = 0;
    for (std::size_t i = 0; decoded && i < dataGroups; ++i) {
        pending = (pending << 5) | groups[i];
        pendingBits += 5;
        if (pendingBits >= 8) {
            pendingBits -= 8;
            if (written == size)
                decoded = false;
            else
                bytes[written++] = std::uint8_t(pending >> pendingBits);
            pending &= (1u << pendingBits) - 1;
        }
    }
    decoded = decoded && written == size && pendingBits < 5 && pending == 0;
    WipeSecret(groups.data(), groups.size());
    return decoded;
}
