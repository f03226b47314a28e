// Where a file-source transfer reads its bytes: a file the library opened by
// name, or whatever a face built on the core reads from (standard input,
// armour taken off on the way, a stream of the host's language). The
// transfer loops read through it alone, so every source gets the same reads:
// chunks of kReadChunk bytes, or blocks of kBlockBytes for decryption.
#pragma once

#include <cstddef>
#include <cstdint>

class Source {
public:
    // Reads into bytes up to capacity bytes, fewer only where the source
    // ends, and tells in count how many and in last whether they are the
    // source's last: no byte follows them (a read of exactly the remaining
    // bytes looks one byte ahead to know). On failure sets the status message
    // (the library's read message, or a face's own words) and returns false,
    // count still telling the bytes read before the failure.
    virtual bool Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count, bool& last) = 0;

protected:
    ~Source() = default;
};
