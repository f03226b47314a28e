#include "armour.h"

#include <cctype>

#include "secret_buffer.h"

namespace {

// 76 characters a line: 57 bytes in base64, 38 in hex.
constexpr std::size_t kLineCharacters = 76;
// Digits gathered before a decoding, for fewer and larger pieces.
constexpr std::size_t kDecodeBatch = 4096;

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
    , groupDigits_(form == TextForm::kHex ? 2 : 4)
{
}

bool ArmourReader::Add(const char* text, std::size_t count, std::string& bytes)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (std::isspace(static_cast<unsigned char>(text[i])) != 0) continue;
        if (padded_) return false;
        digits_ += text[i];
        // Padding ends the text, so the group it closes is decoded at once.
        if (text[i] == '=' && digits_.size() % groupDigits_ == 0) {
            if (!Decode(digits_.size(), bytes)) return false;
            padded_ = true;
        }
    }
    if (digits_.size() < kDecodeBatch) return true;
    return Decode(digits_.size() - digits_.size() % groupDigits_, bytes);
}

bool ArmourReader::Finish(std::string& bytes)
{
    return digits_.size() % groupDigits_ == 0 && Decode(digits_.size(), bytes);
}

bool ArmourReader::Decode(std::size_t digits, std::string& bytes)
{
    SecretBuffer text;
    text.Append(digits_.data(), digits);
    digits_.erase(0, digits);
    SecretBuffer decoded;
    if (!ReadInForm(form_, text, decoded)) return false;
    bytes.append(decoded.Text(), decoded.Size());
    return true;
}
