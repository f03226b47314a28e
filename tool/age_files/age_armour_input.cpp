#include "age_armour_input.h"

#include <algorithm>
#include <cstring>

#include "ciphertext_layout.h"

namespace {

constexpr char kEndLine[] = "-----END AGE ENCRYPTED FILE-----";
constexpr std::size_t kColumns = 64;
// A line and its CRLF.
constexpr std::size_t kLongestLine = kColumns + 2;
static_assert(sizeof kAgeArmourStart - 1 < kLongestLine && sizeof kEndLine - 1 < kLongestLine);

int Digit(char character)
{
    if (character >= 'A' && character <= 'Z') return character - 'A';
    if (character >= 'a' && character <= 'z') return character - 'a' + 26;
    if (character >= '0' && character <= '9') return character - '0' + 52;
    if (character == '+') return 62;
    if (character == '/') return 63;
    return -1;
}

// Decodes one group of four characters, the last of the armour may hold
// padding; false for anything else, or for bits beyond the bytes that are
// not zero (base64 that is not canonical).
bool DecodeGroup(const char* group, bool last, std::string& bytes)
{
    const std::size_t padding = group[3] != '=' ? 0 : group[2] != '=' ? 1 : 2;
    if (padding > 0 && !last) return false;
    unsigned value = 0;
    for (std::size_t i = 0; i < 4 - padding; ++i) {
        const int digit = Digit(group[i]);
        if (digit < 0) return false;
        value = value << 6 | unsigned(digit);
    }
    value <<= 6 * padding;
    if ((padding == 1 && (value & 0xff) != 0) || (padding == 2 && (value & 0xffff) != 0)) return false;
    const char decoded[3] = {char(value >> 16), char(value >> 8 & 0xff), char(value & 0xff)};
    bytes.append(decoded, 3 - padding);
    return true;
}

} // namespace

bool AgeArmourInput::FillLine(std::size_t& lineEnd, bool& ended)
{
    for (;;) {
        lineEnd = pending_.find('\n');
        if (lineEnd != std::string::npos || pending_.size() > kLongestLine) return true;
        std::uint8_t chunk[256];
        std::size_t count = 0;
        if (!text_.Read(chunk, sizeof chunk, count)) return false;
        if (count == 0) {
            ended = true;
            return true;
        }
        pending_.append(reinterpret_cast<const char*>(chunk), count);
    }
}

bool AgeArmourInput::TakeBodyLine(const std::string& line)
{
    if (line == kEndLine && bodySeen_) {
        expecting_ = Expecting::kNothing;
        return true;
    }
    if (line.empty() || line.size() > kColumns || line.size() % 4 != 0) return false;
    const bool last = line.size() < kColumns || line.find('=') != std::string::npos;
    for (std::size_t group = 0; group < line.size(); group += 4)
        if (!DecodeGroup(line.data() + group, last && group + 4 == line.size(), decoded_)) return false;
    bodySeen_ = true;
    if (last) expecting_ = Expecting::kEndLine;
    return true;
}

bool AgeArmourInput::TakeLine(const std::string& line, bool endedWithoutLineEnd)
{
    if (endedWithoutLineEnd && expecting_ != Expecting::kBody && expecting_ != Expecting::kEndLine)
        return false;
    switch (expecting_) {
    case Expecting::kBeginLine:
        expecting_ = Expecting::kBody;
        return line == kAgeArmourStart;
    case Expecting::kBody:
        return TakeBodyLine(line) && (!endedWithoutLineEnd || expecting_ == Expecting::kNothing);
    case Expecting::kEndLine:
        expecting_ = Expecting::kNothing;
        return line == kEndLine;
    case Expecting::kNothing:
        break;
    }
    return false;
}

bool AgeArmourInput::Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count)
{
    while (decoded_.size() - handedOut_ < capacity && !malformed_) {
        std::size_t lineEnd = 0;
        bool ended = false;
        if (!FillLine(lineEnd, ended)) return false;
        if (ended && pending_.empty()) {
            malformed_ = expecting_ != Expecting::kNothing;
            break;
        }
        if (lineEnd == std::string::npos && !ended) {
            malformed_ = true;
            break;
        }
        const std::size_t taken = lineEnd == std::string::npos ? pending_.size() : lineEnd + 1;
        std::string line = pending_.substr(0, lineEnd == std::string::npos ? taken : lineEnd);
        if (lineEnd != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
        pending_.erase(0, taken);
        malformed_ = !TakeLine(line, lineEnd == std::string::npos);
    }
    if (malformed_) return false;
    count = std::min(capacity, decoded_.size() - handedOut_);
    std::memcpy(bytes, decoded_.data() + handedOut_, count);
    handedOut_ += count;
    if (handedOut_ == decoded_.size()) {
        decoded_.clear();
        handedOut_ = 0;
    }
    return true;
}
