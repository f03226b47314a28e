/*
 * Empties the caller's text, then appends runs to it at a tracked end.
 */
#include "output_text.h"

#include <cstring>

#include "messages.h"
#include "status.h"

void OutputText::Clear()
{
    std::memset(text_, 0, std::strlen(text_) + 1);
    length_ = 0;
}

bool OutputText::Accept(const std::uint8_t* bytes, std::size_t count)
{
    const void* zero = std::memchr(bytes, 0, count);
    const std::size_t kept
        = zero != nullptr ? std::size_t(static_cast<const std::uint8_t*>(zero) - bytes) : count;
    // Strictly less leaves room for the terminator: with capacity 10 and length 4, 5 bytes fit and
    // 6 fail. Subtracting avoids overflow.
    if (kept >= capacity_ - length_) {
        SetStatus(kMessageResultDoesNotFit);
        return false;
    }
    std::memcpy(text_ + length_, bytes, kept);
    length_ += kept;
    text_[length_] = 0;
    return true;
}
