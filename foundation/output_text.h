// The caller's output text: a NUL-terminated string that grows only by
// appending. Through the exports its capacity is the caller's responsibility
// (see the public header); a host that states it gets a failure instead of an
// overrun. The end is tracked so that appending stays linear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "sink.h"

class OutputText final : public Sink {
public:
    // What the exports pass: their callers cannot tell the library the size.
    static constexpr std::size_t kUnstatedCapacity = std::numeric_limits<std::size_t>::max();

    // capacity counts the terminator; the string held on entry fits in it.
    OutputText(char* text, std::size_t capacity)
        : text_(text)
        , capacity_(capacity)
    {
    }

    // Zeroes the string now held and its terminator, nothing after it, before
    // anything else touches the output or the input.
    void Clear();

    // Appends the bytes before the first zero byte of the run and keeps the
    // text terminated. Fails, appending nothing, only when they would not fit
    // in the capacity.
    bool Accept(const std::uint8_t* bytes, std::size_t count) override;

private:
    char* text_;
    std::size_t capacity_;
    std::size_t length_ = 0;
};
