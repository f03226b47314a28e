// The caller's output text: a NUL-terminated string that grows only by
// appending. Its capacity is the caller's responsibility (see the public
// header); the end is tracked so that appending stays linear.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sink.h"

class OutputText final : public Sink {
public:
    explicit OutputText(char* text)
        : text_(text)
    {
    }

    // Zeroes the string now held and its terminator, nothing after it, before
    // anything else touches the output or the input.
    void Clear();

    // Appends the bytes before the first zero byte of the run and keeps the
    // text terminated. Never fails.
    bool Accept(const std::uint8_t* bytes, std::size_t count) override;

private:
    char* text_;
    std::size_t length_ = 0;
};
