// Where a transfer loop hands each chunk or piece it produced: a destination
// file or the caller's output text. The loop is one; only the sink differs.
#pragma once

#include <cstddef>
#include <cstdint>

class Sink {
public:
    // Takes count bytes; on failure sets the status message and returns false.
    virtual bool Accept(const std::uint8_t* bytes, std::size_t count) = 0;

protected:
    ~Sink() = default;
};
