// An age file's input read through a small buffer: the header line by line,
// then the payload in whole chunks, with a look at whether the end follows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "age_result.h"
#include "age_streams.h"

class AgeInputBuffer {
public:
    explicit AgeInputBuffer(AgeInput& input);

    // Reads up to the next line feed, which it takes but does not keep.
    // kMalformedHeader when more than maxSize bytes come first or the input
    // ends before it, kInputFailed when reading fails.
    AgeResult ReadLine(std::string& line, std::size_t maxSize);

    // Reads size bytes, fewer only where the input ends. False when reading
    // fails.
    bool ReadUpTo(std::uint8_t* bytes, std::size_t size, std::size_t& count);

    // Whether the input ends here. False when reading fails.
    bool AtEnd(bool& atEnd);

private:
    bool Refill();

    AgeInput& input_;
    std::uint8_t bytes_[4096];
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
};
