#include "age_input_buffer.h"

#include <algorithm>
#include <cstring>

AgeInputBuffer::AgeInputBuffer(AgeInput& input)
    : input_(input)
{
}

bool AgeInputBuffer::Refill()
{
    start_ = 0;
    end_ = 0;
    if (ended_) return true;
    std::size_t count = 0;
    if (!input_.Read(bytes_, sizeof bytes_, count)) return false;
    end_ = count;
    ended_ = count == 0;
    return true;
}

AgeResult AgeInputBuffer::ReadLine(std::string& line, std::size_t maxSize)
{
    line.clear();
    for (;;) {
        if (start_ == end_) {
            if (!Refill()) return AgeResult::kInputFailed;
            if (ended_) return AgeResult::kMalformedHeader;
        }
        const std::uint8_t* begin = bytes_ + start_;
        const auto* feed = static_cast<const std::uint8_t*>(std::memchr(begin, '\n', end_ - start_));
        const std::size_t taken = feed != nullptr ? std::size_t(feed - begin) : end_ - start_;
        if (line.size() + taken > maxSize) return AgeResult::kMalformedHeader;
        line.append(reinterpret_cast<const char*>(begin), taken);
        start_ += taken;
        if (feed != nullptr) {
            ++start_;
            return AgeResult::kOk;
        }
    }
}

bool AgeInputBuffer::ReadUpTo(std::uint8_t* bytes, std::size_t size, std::size_t& count)
{
    count = 0;
    while (count < size) {
        if (start_ == end_) {
            // Large reads go straight to the caller's buffer.
            if (!ended_ && size - count >= sizeof bytes_) {
                std::size_t got = 0;
                if (!input_.Read(bytes + count, size - count, got)) return false;
                ended_ = got == 0;
                count += got;
                if (ended_) return true;
                continue;
            }
            if (!Refill()) return false;
            if (ended_) return true;
        }
        const std::size_t taken = std::min(size - count, end_ - start_);
        std::memcpy(bytes + count, bytes_ + start_, taken);
        start_ += taken;
        count += taken;
    }
    return true;
}

bool AgeInputBuffer::AtEnd(bool& atEnd)
{
    if (start_ == end_ && !Refill()) return false;
    atEnd = start_ == end_ && ended_;
    return true;
}
