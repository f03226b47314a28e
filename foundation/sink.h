// Where a transfer loop hands each chunk or piece it produced: a destination
// file or the caller's output text. The loop is one; only the sink differs.
#pragma once

#include <cstddef>
#include <cstdint>

class Sink {
public:
    // Takes count bytes; on failure sets the status message and returns false.
    virtual bool Accept(const std::uint8_t* bytes, std::size_t count) = 0;

    // Takes count bytes of chunks of chunkSize bytes each, as if each were
    // given to Accept in turn. A sink that the chunks' edges do not concern
    // takes them at once, which spares a large run a copy per chunk.
    virtual bool AcceptChunks(const std::uint8_t* bytes, std::size_t count, std::size_t chunkSize)
    {
        for (std::size_t start = 0; start < count; start += chunkSize)
            if (!Accept(bytes + start, chunkSize)) return false;
        return true;
    }

protected:
    ~Sink() = default;
};
