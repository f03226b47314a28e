#include "saved_text.h"

#include <utility>

bool SavedTextReader::Add(const char* text, std::size_t count, std::string& characters)
{
    if (encoding_ == Encoding::kBytes) {
        characters.append(text, count);
        return true;
    }
    if (encoding_ != Encoding::kUndecided) return AddUnits(text, count, characters);
    held_.append(text, count);
    std::size_t markLength = 0;
    if (!Decide(markLength)) return true;
    const std::string start = std::move(held_);
    held_.clear();
    return Add(start.data() + markLength, start.size() - markLength, characters);
}

bool SavedTextReader::Decide(std::size_t& markLength)
{
    const struct {
        std::string mark;
        Encoding encoding;
    } marks[] = {
        {"\xef\xbb\xbf", Encoding::kBytes},
        {"\xff\xfe", Encoding::kUtf16LittleEndian},
        {"\xfe\xff", Encoding::kUtf16BigEndian},
    };
    for (const auto& each : marks) {
        if (held_.compare(0, each.mark.size(), each.mark) == 0) {
            encoding_ = each.encoding;
            markLength = each.mark.size();
            return true;
        }
        // Too few bytes yet to tell.
        if (held_.size() < each.mark.size() && each.mark.compare(0, held_.size(), held_) == 0) return false;
    }
    encoding_ = Encoding::kBytes;
    markLength = 0;
    return true;
}

bool SavedTextReader::AddUnits(const char* text, std::size_t count, std::string& characters)
{
    const bool littleEndian = encoding_ == Encoding::kUtf16LittleEndian;
    const auto* next = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const end = next + count;
    characters.reserve(characters.size() + (held_.size() + count) / 2);
    if (!held_.empty() && next != end) {
        const unsigned char first = static_cast<unsigned char>(held_[0]);
        held_.clear();
        const unsigned char low = littleEndian ? first : *next;
        const unsigned char high = littleEndian ? *next : first;
        ++next;
        if (high != 0 || low >= 0x80) return false;
        characters += static_cast<char>(low);
    }
    for (; end - next >= 2; next += 2) {
        const unsigned char low = littleEndian ? next[0] : next[1];
        const unsigned char high = littleEndian ? next[1] : next[0];
        if (high != 0 || low >= 0x80) return false;
        characters += static_cast<char>(low);
    }
    if (next != end) held_.assign(1, static_cast<char>(*next));
    return true;
}
