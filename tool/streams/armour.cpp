#include "armour.h"

#include <array>

namespace {

// 76 characters a line: 57 bytes in base64, 38 in hex.
constexpr std::size_t kLineCharacters = 76;
// What a character of the armour is: a digit's value below 64, or one of these.
constexpr unsigned char kSpace = 64; // white space, as isspace has it in the C locale
constexpr unsigned char kPadding = 65; // base64's '='
constexpr unsigned char kNotInForm = 255;

using CharacterValues = std::array<unsigned char, 256>;

constexpr CharacterValues ValuesOf(TextForm form)
{
    CharacterValues values {};
    for (unsigned c = 0; c < 256; ++c) values[c] = kNotInForm;
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) values[c] = kSpace;
    if (form == TextForm::kHex) {
        for (unsigned v = 0; v < 10; ++v) values['0' + v] = static_cast<unsigned char>(v);
        for (unsigned v = 0; v < 6; ++v) {
            values['a' + v] = static_cast<unsigned char>(10 + v);
            values['A' + v] = static_cast<unsigned char>(10 + v);
        }
        return values;
    }
    for (unsigned v = 0; v < 26; ++v) {
        values['A' + v] = static_cast<unsigned char>(v);
        values['a' + v] = static_cast<unsigned char>(26 + v);
    }
    for (unsigned v = 0; v < 10; ++v) values['0' + v] = static_cast<unsigned char>(52 + v);
    values['+'] = 62;
    values['/'] = 63;
    values['='] = kPadding;
    return values;
}

constexpr CharacterValues kHexValues = ValuesOf(TextForm::kHex);
constexpr CharacterValues kBase64Values = ValuesOf(TextForm::kBase64);

} // namespace

ArmourWriter::ArmourWriter(TextForm form)
    : form_(form)
    , lineBytes_(form == TextForm::kHex ? kLineCharacters / 2 : kLineCharacters / 4 * 3)
{
}

void ArmourWriter::Add(const char* bytes, std::size_t count, std::string& lines)
{
    pending_.append(bytes, count);
    std::size_t start = 0;
    for (; pending_.size() - start >= lineBytes_; start += lineBytes_)
        lines += WriteInForm(form_, pending_.data() + start, lineBytes_);
    pending_.erase(0, start);
}

void ArmourWriter::Finish(std::string& lines)
{
    if (!pending_.empty()) lines += WriteInForm(form_, pending_.data(), pending_.size());
    pending_.clear();
}

ArmourReader::ArmourReader(TextForm form)
    : form_(form)
    , values_(form == TextForm::kHex ? kHexValues.data() : kBase64Values.data())
    , groupDigits_(form == TextForm::kHex ? 2 : 4)
{
}

// Once the start has shown plain bytes, the text goes straight to the digits.
bool ArmourReader::Add(const char* text, std::size_t count, std::string& bytes)
{
    if (saved_.PlainBytes()) return AddCharacters(text, count, bytes);
    std::string characters;
    return saved_.Add(text, count, characters) && AddCharacters(characters.data(), characters.size(), bytes);
}

// Between groups, whole groups of digits are decoded straight from the text
// into bytes, four characters (or two) a step; anything else, white space
// above all, goes a character at a time until a group ends again.
bool ArmourReader::AddCharacters(const char* text, std::size_t count, std::string& bytes)
{
    const auto* next = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const end = next + count;
    const std::size_t start = bytes.size();
    // At most a byte for every digit-bits' worth of the group begun and text.
    bytes.resize(start + (groupFilled_ + count) / groupDigits_ * (groupDigits_ == 4 ? 3 : 1));
    char* out = &bytes[0] + start;
    bool valid = true;
    while (valid && next != end) {
        if (groupFilled_ == 0 && !padded_) {
            if (form_ == TextForm::kHex) {
                for (; end - next >= 2; next += 2) {
                    const unsigned high = values_[next[0]], low = values_[next[1]];
                    if ((high | low) >= 16) break;
                    *out++ = static_cast<char>(high << 4 | low);
                }
            } else {
                for (; end - next >= 4; next += 4) {
                    const unsigned a = values_[next[0]], b = values_[next[1]], c = values_[next[2]],
                                   d = values_[next[3]];
                    if ((a | b | c | d) >= 64) break;
                    const unsigned group = a << 18 | b << 12 | c << 6 | d;
                    out[0] = static_cast<char>(group >> 16);
                    out[1] = static_cast<char>(group >> 8);
                    out[2] = static_cast<char>(group);
                    out += 3;
                }
            }
            if (next == end) break;
        }
        valid = AddOne(*next++, out);
    }
    bytes.resize(std::size_t(out - &bytes[0]));
    return valid;
}

bool ArmourReader::AddOne(unsigned char character, char*& out)
{
    const unsigned value = values_[character];
    if (value == kSpace) return true;
    if (padded_ || value == kNotInForm) return false;
    const unsigned bits = groupDigits_ == 4 ? 6 : 4;
    if (value == kPadding) {
        // Padding stands only for the group's last one or two digits.
        if (groupFilled_ < 2) return false;
        ++padding_;
    } else if (padding_ > 0) {
        return false;
    }
    group_ = group_ << bits | (value == kPadding ? 0 : value);
    if (++groupFilled_ < groupDigits_) return true;
    const std::size_t groupBytes = groupDigits_ == 4 ? 3 - padding_ : 1;
    for (std::size_t i = 0; i < groupBytes; ++i)
        *out++ = static_cast<char>(group_ >> (8 * (groupDigits_ == 4 ? 2 - i : 0)));
    padded_ = padding_ > 0;
    group_ = 0;
    groupFilled_ = 0;
    padding_ = 0;
    return true;
}

bool ArmourReader::Finish() const
{
    return saved_.Finish() && groupFilled_ == 0;
}
