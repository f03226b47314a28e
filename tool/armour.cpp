#include "armour.h"

#include <cctype>
#include <utility>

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
    if (encoding_ != Encoding::kUndecided) return AddDecided(text, count, bytes);
    start_.append(text, count);
    std::size_t markLength = 0;
    if (!DecideEncoding(false, markLength)) return true;
    const std::string held = std::move(start_);
    return AddDecided(held.data() + markLength, held.size() - markLength, bytes);
}

bool ArmourReader::Finish(std::string& bytes)
{
    if (encoding_ == Encoding::kUndecided) {
        std::size_t markLength = 0;
        DecideEncoding(true, markLength);
        const std::string held = std::move(start_);
        if (!AddDecided(held.data() + markLength, held.size() - markLength, bytes)) return false;
    }
    return unitStart_.empty() && digits_.size() % groupDigits_ == 0 && Decode(digits_.size(), bytes);
}

bool ArmourReader::DecideEncoding(bool ended, std::size_t& markLength)
{
    const struct {
        const char* mark;
        Encoding encoding;
    } marks[] = {
        {"\xef\xbb\xbf", Encoding::kBytes},
        {"\xff\xfe", Encoding::kUtf16LittleEndian},
        {"\xfe\xff", Encoding::kUtf16BigEndian},
    };
    for (const auto& each : marks) {
        const std::string mark = each.mark;
        if (start_.compare(0, mark.size(), mark) == 0) {
            encoding_ = each.encoding;
            markLength = mark.size();
            return true;
        }
        if (!ended && start_.size() < mark.size() && mark.compare(0, start_.size(), start_) == 0)
            return false;
    }
    encoding_ = Encoding::kBytes;
    markLength = 0;
    return true;
}

// UTF-16 armour is ASCII in 16-bit units: each unit's other byte is zero.
bool ArmourReader::AddDecided(const char* text, std::size_t count, std::string& bytes)
{
    if (encoding_ == Encoding::kBytes) return AddCharacters(text, count, bytes);
    const bool littleEndian = encoding_ == Encoding::kUtf16LittleEndian;
    std::string characters;
    characters.reserve(count / 2 + 1);
    for (std::size_t i = 0; i < count; ++i) {
        if (unitStart_.empty()) {
            unitStart_ = text[i];
            continue;
        }
        const char low = littleEndian ? unitStart_[0] : text[i];
        const char high = littleEndian ? text[i] : unitStart_[0];
        unitStart_.clear();
        if (high != 0 || low == 0) return false;
        characters += low;
    }
    return AddCharacters(characters.data(), characters.size(), bytes);
}

bool ArmourReader::AddCharacters(const char* text, std::size_t count, std::string& bytes)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (std::isspace(static_cast<unsigned char>(text[i])) != 0) continue;
        if (padded_ || text[i] == 0) return false;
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
