#include "text_forms.h"

#include <cctype>
#include <string>

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string WriteHex(const unsigned char* bytes, std::size_t count)
{
    std::string text;
    text.reserve(2 * count + 1);
    for (std::size_t i = 0; i < count; ++i) {
        text += kHexDigits[bytes[i] >> 4];
        text += kHexDigits[bytes[i] & 0x0f];
    }
    return text;
}

std::string WriteBase64(const unsigned char* bytes, std::size_t count)
{
    std::string text;
    text.reserve(4 * (count / 3 + 1) + 1);
    for (std::size_t i = 0; i < count; i += 3) {
        const std::size_t left = count - i;
        const unsigned group = unsigned(bytes[i]) << 16 | (left > 1 ? unsigned(bytes[i + 1]) << 8 : 0u)
            | (left > 2 ? unsigned(bytes[i + 2]) : 0u);
        text += kBase64Digits[group >> 18];
        text += kBase64Digits[(group >> 12) & 0x3f];
        text += left > 1 ? kBase64Digits[(group >> 6) & 0x3f] : '=';
        text += left > 2 ? kBase64Digits[group & 0x3f] : '=';
    }
    return text;
}

int HexValue(char digit)
{
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

int Base64Value(char digit)
{
    if (digit >= 'A' && digit <= 'Z') return digit - 'A';
    if (digit >= 'a' && digit <= 'z') return digit - 'a' + 26;
    if (digit >= '0' && digit <= '9') return digit - '0' + 52;
    if (digit == '+') return 62;
    if (digit == '/') return 63;
    return -1;
}

// The text without its white space: hex and base64 digits are no secret.
std::string Digits(const SecretBuffer& text)
{
    std::string digits;
    for (std::size_t i = 0; i < text.Size(); ++i)
        if (std::isspace(static_cast<unsigned char>(text.Text()[i])) == 0) digits += text.Text()[i];
    return digits;
}

bool ReadHex(const std::string& digits, SecretBuffer& bytes)
{
    if (digits.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = HexValue(digits[i]);
        const int low = HexValue(digits[i + 1]);
        if (high < 0 || low < 0) return false;
        const char byte = static_cast<char>(high << 4 | low);
        bytes.Append(&byte, 1);
    }
    return true;
}

bool ReadBase64(const std::string& digits, SecretBuffer& bytes)
{
    if (digits.size() % 4 != 0) return false;
    for (std::size_t i = 0; i < digits.size(); i += 4) {
        const bool last = i + 4 == digits.size();
        const std::size_t padding = !last ? 0 : digits[i + 3] != '=' ? 0 : digits[i + 2] != '=' ? 1 : 2;
        unsigned group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const int value = k < 4 - padding ? Base64Value(digits[i + k]) : 0;
            if (value < 0) return false;
            group = group << 6 | unsigned(value);
        }
        const char decoded[3]
            = {static_cast<char>(group >> 16), static_cast<char>(group >> 8), static_cast<char>(group)};
        bytes.Append(decoded, 3 - padding);
    }
    return true;
}

} // namespace

std::string WriteInForm(TextForm form, const char* bytes, std::size_t count)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    switch (form) {
    case TextForm::kHex:
        return WriteHex(data, count) + '\n';
    case TextForm::kBase64:
        return WriteBase64(data, count) + '\n';
    case TextForm::kRaw:
        break;
    }
    return std::string(bytes, count);
}

bool ReadInForm(TextForm form, const SecretBuffer& text, SecretBuffer& bytes)
{
    switch (form) {
    case TextForm::kHex:
        return ReadHex(Digits(text), bytes);
    case TextForm::kBase64:
        return ReadBase64(Digits(text), bytes);
    case TextForm::kRaw:
        break;
    }
    bytes.Append(text.Text(), text.Size());
    return true;
}

const char* FormName(TextForm form)
{
    return form == TextForm::kHex ? "hex" : form == TextForm::kBase64 ? "base64" : "raw";
}
