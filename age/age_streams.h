// Where an age file's bytes come from and go: a file, a pipe, memory. The
// framing works through these alone, in constant memory.
#pragma once

#include <cstddef>
#include <cstdint>

class AgeInput {
public:
    // Fills bytes with up to capacity bytes and sets count; count 0 means the
    // end. False when reading failed.
    virtual bool Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count) = 0;

protected:
    ~AgeInput() = default;
};

class AgeOutput {
public:
    // Takes all count bytes, or returns false.
    virtual bool Write(const std::uint8_t* bytes, std::size_t count) = 0;

protected:
    ~AgeOutput() = default;
};
